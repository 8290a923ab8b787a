#!/usr/bin/env python3
"""Writes the programs' SVG icons. Run from this folder; the SVGs are kept in
the repository, so the build needs nothing of this script.

One style for every small icon: a 16-unit grid, strokes one unit wide on
half units (crisp at 16 and 32 pixels), no fills larger than a stroke except
where a shape is solid. "currentColor" is the ink: the program paints it in
its palette's text colour, so the icons read on dark and light themes alike.
The accent (#3d8ee6) marks sample text, the part of a field that shows a
font's letters. Preference panes carry the same glyphs in white on a coloured
tile; the program and document icons are larger drawings on a 48-unit grid.
"""
import os

INK = 'currentColor'
ACCENT = '#3d8ee6'


def svg(body, size=16):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<g fill="none" stroke="%s" stroke-width="1" stroke-linecap="butt" stroke-linejoin="miter">\n%s\n</g>\n</svg>\n'
            % (size, size, size, size, INK, body))


def bar(x, y, w, h=1, colour=INK):
    """A solid bar: a line of text seen from afar."""
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="none"/>' % (x, y, w, h, colour)


def words(x, y, lengths, colour=ACCENT, gap=1):
    out = []
    for length in lengths:
        out.append(bar(x, y, length, 1, colour))
        x += length + gap
    return ''.join(out)


def line(x1, y1, x2, y2, colour=INK, width=1):
    return '<path d="M%g %gL%g %g" stroke="%s" stroke-width="%g"/>' % (x1, y1, x2, y2, colour, width)


def path(d, colour=INK, fill='none', width=1):
    stroke = 'stroke="%s"' % colour if colour else 'stroke="none"'
    return '<path d="%s" %s fill="%s" stroke-width="%g"/>' % (d, stroke, fill, width)


def frame(x=1.5, y=1.5, w=13, h=13, r=0):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g"/>' % (x, y, w, h, r)


def letter_a(x, y, h, colour=INK):
    """A capital A, h units tall, its foot at (x, y + h)."""
    w = h * 0.8
    return path('M%g %gL%g %gL%g %gM%g %gH%g' % (x, y + h, x + w / 2, y, x + w, y + h,
                                              x + w * 0.22, y + h * 0.65, x + w * 0.78), colour)


TOOLS = {
    'Arrow': path('M4.5 1.5V13.5L7.5 10.5L9.5 14.5L11 13.8L9 9.8H13Z', INK, INK),
    'FontList': bar(2, 2, 9) + bar(2, 5, 12) + bar(2, 8, 7) + bar(2, 11, 10) + bar(2, 14, 8),
    'FontListWithAlphabet': bar(2, 2, 8) + bar(2, 4, 12, 1, ACCENT) + bar(2, 7, 10) + bar(2, 9, 12, 1, ACCENT)
        + bar(2, 12, 7) + bar(2, 14, 12, 1, ACCENT),
    'FontListWithAlphabetBordered': frame() + bar(4, 4, 6) + bar(4, 6, 8, 1, ACCENT) + bar(4, 9, 5)
        + bar(4, 11, 8, 1, ACCENT),
    'FontListWithAlphabetDecorative': line(1, 3.5, 4, 3.5) + bar(5, 3, 6) + line(12, 3.5, 15, 3.5)
        + bar(2, 6, 12, 1, ACCENT) + line(1, 9.5, 4, 9.5) + bar(5, 9, 6) + line(12, 9.5, 15, 9.5)
        + bar(2, 12, 12, 1, ACCENT),
    'FontListWithTextBlock': bar(2, 2, 7) + words(2, 4, [3, 4, 3]) + words(2, 6, [4, 3]) + bar(2, 9, 9)
        + words(2, 11, [4, 2, 4]) + words(2, 13, [3, 4]),
    'FontListWithTextBlockBordered': frame() + bar(4, 4, 6) + words(4, 6, [3, 4]) + words(4, 8, [2, 3])
        + bar(4, 10, 7) + words(4, 12, [4, 3]),
    'FontListWithAlphabetSingleLine': ''.join(bar(1, y, 4) + bar(6, y, 9, 1, ACCENT) for y in (2, 5, 8, 11, 14)),
    'FontListWithTextSingleLine': ''.join(bar(1, y, 4) + words(6, y, [3, 2, 3]) for y in (2, 5, 8, 11, 14)),
    'TextBlockList': words(2, 2, [4, 3, 4]) + words(2, 4, [3, 5, 2]) + words(2, 6, [5, 3])
        + words(2, 10, [3, 4, 4]) + words(2, 12, [5, 2, 3]) + words(2, 14, [4, 3]),
    'FontName': bar(2, 6, 12, 3) + line(1, 11.5, 15, 11.5),
    'FontNameWithAlphabet': bar(2, 3, 12, 3) + bar(2, 8, 12, 1, ACCENT) + bar(2, 11, 9, 1, ACCENT),
    'Alphabet': letter_a(1.5, 4, 8) + path('M9.5 4.5H14L9.5 11.5H14') + bar(2, 14, 12, 1, ACCENT),
    'AllCharactersAlphabet': letter_a(1.5, 1.5, 6) + path('M8.5 2H12.5L8.5 7H12.5') + bar(2, 9, 12, 1, ACCENT)
        + bar(2, 11, 12, 1, ACCENT) + words(2, 13, [1, 1, 1, 1, 1, 1], ACCENT),
    'Waterfall': bar(2, 2, 12, 1, ACCENT) + bar(2, 4, 12, 1.5, ACCENT) + bar(2, 7, 12, 2, ACCENT)
        + bar(2, 11, 12, 3, ACCENT),
    'FontSizes': bar(1, 2, 2) + bar(4, 2, 10, 1, ACCENT) + bar(1, 4.5, 2) + bar(4, 4.5, 10, 1.5, ACCENT)
        + bar(1, 7.5, 2) + bar(4, 7.5, 10, 2, ACCENT) + bar(1, 11, 2) + bar(4, 11, 10, 3, ACCENT),
    'SizeAndSample': bar(1, 3, 2, 1) + bar(1, 5, 3, 1) + letter_a(5.5, 3, 10, ACCENT) + line(1, 14.5, 15, 14.5),
    'CharGrid': frame() + line(5.5, 2, 5.5, 14) + line(10.5, 2, 10.5, 14) + line(2, 5.5, 14, 5.5) + line(2, 10.5, 14, 10.5),
    'PageNumber': path('M3.5 1.5H10L12.5 4V14.5H3.5Z') + path('M7 7L8.5 6V12M7 12H10'),
    'Folder': path('M1.5 3.5H6L7.5 5H14.5V13.5H1.5Z') + line(1.5, 6.5, 14.5, 6.5),
    'FontInfo': '<circle cx="8" cy="8" r="6.5"/>' + bar(7.5, 4, 1, 1) + path('M6.5 7H8V11.5M6.5 11.5H9.5'),
    'FontType': path('M1.5 8.5L7.5 2.5H13.5V8.5L7.5 14.5Z') + '<circle cx="10.5" cy="5.5" r="1"/>',
    'Image': frame(1.5, 2.5, 13, 11) + path('M2 12L6 7.5L9 10.5L11 8.5L14 11.5') + '<circle cx="11" cy="5.5" r="1"/>',
    'TextBlock': words(2, 3, [4, 3, 5]) + words(2, 6, [5, 4, 3]) + words(2, 9, [3, 5, 4]) + words(2, 12, [4, 4], INK),
    'Line': line(2.5, 13.5, 13.5, 2.5) + bar(1, 12, 3, 3) + bar(12, 1, 3, 3),
    'Rectangle': frame(1.5, 3.5, 13, 9),
    'RoundRectangle': frame(1.5, 3.5, 13, 9, 3),
    'Circle': '<circle cx="8" cy="8" r="6.5"/>',
}
# Text blocks are written by the user, so their lines are ink, not samples.
TOOLS['TextBlock'] = ''.join(words(2, y, lens, INK) for y, lens in
                             ((3, [4, 3, 5]), (6, [5, 4, 2]), (9, [3, 5, 4]), (12, [4, 4])))

PROPERTY_PANES = {
    'Bounds': '<rect x="3.5" y="3.5" width="9" height="9" stroke-dasharray="1 1"/>'
        + bar(2, 2, 3, 3) + bar(11, 2, 3, 3) + bar(2, 11, 3, 3) + bar(11, 11, 3, 3),
    'Margins': frame() + '<rect x="4.5" y="4.5" width="7" height="7" stroke="%s"/>' % ACCENT,
    'Columns': frame() + bar(3, 4, 3, 1, ACCENT) + bar(3, 6, 3, 1, ACCENT) + bar(3, 8, 3, 1, ACCENT)
        + bar(9, 4, 4, 1, ACCENT) + bar(9, 6, 4, 1, ACCENT) + line(7.5, 2, 7.5, 14),
    'Alignment': line(2.5, 1, 2.5, 15) + bar(4, 3, 10, 3, ACCENT) + bar(4, 10, 6, 3, ACCENT),
    'Text': path('M3 3.5H13M8 3.5V14') + bar(2.5, 3, 1, 2) + bar(12.5, 3, 1, 2),
    'FontName': bar(2, 4, 12, 3) + bar(2, 10, 8, 1, ACCENT) + bar(2, 12, 10, 1, ACCENT),
    'Font': letter_a(1.5, 2.5, 11) + path('M11.5 8.5C11.5 6.5 14.5 6.5 14.5 8.5V13.5M14.5 10.5H12.5C11 10.5 11 13.5 12.5 13.5H14.5', ACCENT),
    'Fill': '<rect x="2.5" y="2.5" width="11" height="11" fill="%s"/>' % ACCENT,
    'Stroke': '<rect x="3" y="3" width="10" height="10" stroke-width="2"/>',
    'Field': line(1, 4.5, 15, 4.5) + line(1, 11.5, 15, 11.5) + bar(9, 2, 2, 5, ACCENT) + bar(4, 9, 2, 5, ACCENT),
    'Layers': path('M8 2.5L14.5 6L8 9.5L1.5 6Z') + path('M3.5 9.2L1.5 10.5L8 14L14.5 10.5L12.5 9.2', ACCENT),
}

# The preference panes: a white glyph on a coloured rounded tile.
PANE_COLOURS = {
    'PrefsFontList': '#3a6fb7', 'PrefsFontProperties': '#8a4fb5', 'PrefsQuickView': '#2f9461',
    'PrefsSlideShow': '#d9822b', 'PrefsClassifications': '#c8404a', 'PrefsPrintLayouts': '#56606b',
    'PrefsUpdates': '#2394b8', 'PrefsGeneral': '#56606b', 'PrefsGuidesAndGrids': '#3a6fb7',
}
WHITE = '#ffffff'
PANES = {
    'PrefsFontList': letter_a(3.5, 4, 8, WHITE) + path('M11 8.3C11 6.5 14 6.5 14 8.3V12M14 9.8H12C10.6 9.8 10.6 12 12 12H14', WHITE),
    'PrefsFontProperties': path('M9.5 3V13M12 3V13M12 3.5H8C5 3.5 5 8.5 8 8.5H9.5', WHITE),
    'PrefsQuickView': path('M1.5 8C4 3.5 12 3.5 14.5 8C12 12.5 4 12.5 1.5 8Z', WHITE) + '<circle cx="8" cy="8" r="2" fill="%s" stroke="none"/>' % WHITE,
    'PrefsSlideShow': path('M5 3.5L12 8L5 12.5Z', WHITE, WHITE),
    'PrefsClassifications': path('M8 3L13 8L8 13L3 8Z', WHITE, WHITE),
    'PrefsPrintLayouts': path('M4.5 2.5H11.5V13.5H4.5Z', WHITE) + bar(6, 4, 4, 1, WHITE) + bar(6, 6, 4, 1, WHITE)
        + bar(6, 8, 4, 1, WHITE) + bar(6, 10, 3, 1, WHITE),
    'PrefsUpdates': path('M12.5 8A4.5 4.5 0 1 1 10.5 4.2', WHITE, width=1.5) + path('M9 2.3L12 3.5L10.6 6.4Z', WHITE, WHITE),
    'PrefsGeneral': line(3, 5.5, 13, 5.5, WHITE) + line(3, 10.5, 13, 10.5, WHITE)
        + '<circle cx="10" cy="5.5" r="1.7" fill="%s" stroke="none"/><circle cx="6" cy="10.5" r="1.7" fill="%s" stroke="none"/>' % (WHITE, WHITE),
    'PrefsGuidesAndGrids': '<rect x="3.5" y="3.5" width="9" height="9" stroke="%s"/>' % WHITE + line(6.5, 3, 6.5, 13, WHITE)
        + line(9.5, 3, 9.5, 13, WHITE) + line(3, 6.5, 13, 6.5, WHITE) + line(3, 9.5, 13, 9.5, WHITE),
}


def pane(name):
    tile = '<rect x="0" y="0" width="16" height="16" rx="3.5" fill="%s" stroke="none"/>' % PANE_COLOURS[name]
    return svg(tile + PANES[name])


def app_icon(tile_colour, glyph):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
            '<rect x="3" y="3" width="42" height="42" rx="9" fill="%s"/>\n%s\n</svg>\n' % (tile_colour, glyph))


GLYPHNEST = ('<g fill="none" stroke="#ffffff" stroke-width="3" stroke-linejoin="round">'
             '<path d="M10 34L18 12L26 34M13 27H23"/>'
             '<path d="M30 22C30 17 38 17 38 22V34M38 27H33C29 27 29 34 33 34H38"/></g>'
             '<path d="M9 38.5C16 41.5 32 41.5 39 38.5" fill="none" stroke="#f2c14e" stroke-width="2.5" stroke-linecap="round"/>')
PAGEWRIGHT = ('<path d="M13 8H29L36 15V40H13Z" fill="#ffffff"/>'
              '<path d="M29 8V15H36" fill="none" stroke="#b8c2cc" stroke-width="1.5"/>'
              '<rect x="17" y="18" width="15" height="3" fill="#2b3a4a"/>'
              '<rect x="17" y="24" width="15" height="2" fill="#3d8ee6"/>'
              '<rect x="17" y="29" width="6" height="7" fill="none" stroke="#3d8ee6" stroke-width="1.5"/>'
              '<rect x="26" y="29" width="6" height="2" fill="#2b3a4a"/><rect x="26" y="33" width="6" height="2" fill="#2b3a4a"/>')
LAYOUT_DOCUMENT = ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
                   '<path d="M9.5 3.5H30L38.5 12V44.5H9.5Z" fill="#ffffff" stroke="#56606b" stroke-width="1.5"/>\n'
                   '<path d="M30 3.5V12H38.5" fill="#e6eaee" stroke="#56606b" stroke-width="1.5"/>\n'
                   '<rect x="14" y="16" width="20" height="4" fill="#2b3a4a"/>\n'
                   '<rect x="14" y="23" width="20" height="2" fill="#3d8ee6"/>\n'
                   '<rect x="14" y="28" width="8" height="10" fill="none" stroke="#3d8ee6" stroke-width="1.5"/>\n'
                   '<rect x="25" y="28" width="9" height="2" fill="#2b3a4a"/>\n'
                   '<rect x="25" y="32" width="9" height="2" fill="#2b3a4a"/>\n'
                   '<rect x="25" y="36" width="6" height="2" fill="#2b3a4a"/>\n</svg>\n')


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + '.svg'), 'w') as f:
        f.write(text)


for name, body in TOOLS.items():
    write('tools', name, svg(body))
for name, body in PROPERTY_PANES.items():
    write('panes', name, svg(body))
for name in PANES:
    write('preferences', name, pane(name))
write('apps', 'glyphnest', app_icon('#3a6fb7', GLYPHNEST))
write('apps', 'pagewright', app_icon('#2b3a4a', PAGEWRIGHT))
write('apps', 'application-x-glyphnest-layout', LAYOUT_DOCUMENT)
