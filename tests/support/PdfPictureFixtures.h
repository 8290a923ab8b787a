#pragma once

// One-page PDF pictures made in memory, for the tests and benchmarks of PDF
// pictures: honest drawings of many short strokes, and small files whose
// drawing costs without bound (a tiling pattern of tiny steps, a shading
// whose function is long, a mesh of many patches, a shading of sampled
// functions declaring gigabytes, forms each drawing the next twice).

#include <QByteArray>
#include <QList>
#include <QSizeF>

#include <utility>

namespace PdfPictureFixtures {

// Bytes as zlib compresses them, as a PDF's Flate filter reads them.
inline QByteArray flate(const QByteArray &bytes)
{
    return qCompress(bytes, 9).mid(4);
}

// A stream object of the dictionary's entries and the bytes.
inline QByteArray stream(const QByteArray &entries, const QByteArray &bytes)
{
    return "<< " + entries + " /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

// A one-page PDF of the page size drawing what content says (compressed
// when asked), with the resources given; more objects follow as objects 5,
// 6 and on.
inline QByteArray page(const QByteArray &content, const QByteArray &resources = "<< >>",
                       const QList<QByteArray> &moreObjects = {}, QSizeF size = QSizeF(80, 40), bool compress = false)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray &body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(size.width()) + ' '
           + QByteArray::number(size.height()) + "] /Contents 4 0 R /Resources " + resources + " >>");
    object(compress ? stream("/Filter /FlateDecode", flate(content)) : stream({}, content));
    for (const QByteArray &more : moreObjects)
        object(more);
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A modest vector drawing: count short strokes (under a point long) in rows
// over a page of 216 x 216 points; variant makes another file of the same
// drawing.
inline QByteArray shortStrokes(int count, int variant = 0)
{
    QByteArray content = "% " + QByteArray::number(variant) + "\n0 0 0.6 RG 0.3 w 1 J\n";
    content.reserve(content.size() + qsizetype(count) * 28);
    for (int i = 0; i < count; ++i) {
        const double x = (i % 300) * 0.72;
        const double y = ((i / 300) % 200) * 1.08;
        content += QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(y, 'f', 2) + " m "
            + QByteArray::number(x + 0.6, 'f', 2) + ' ' + QByteArray::number(y + 0.5, 'f', 2) + " l S\n";
    }
    return page(content, "<< >>", {}, QSizeF(216, 216), true);
}

// count filled rectangles, a few points each, over a page of 216 x 216
// points.
inline QByteArray fills(int count, int variant = 0)
{
    QByteArray content = "% " + QByteArray::number(variant) + "\n";
    content.reserve(qsizetype(count) * 36);
    for (int i = 0; i < count; ++i) {
        content += "0." + QByteArray::number(i % 10) + " 0 0.5 rg " + QByteArray::number((i * 37) % 210) + ' '
            + QByteArray::number((i * 53) % 211) + " 4 3 re f\n";
    }
    return page(content, "<< >>", {}, QSizeF(216, 216), true);
}

// A page filled by a tiling pattern whose cell steps 0.01 points.
inline QByteArray tilingPattern()
{
    return page("/Pattern cs /P0 scn 0 0 216 216 re f", "<< /Pattern << /P0 5 0 R >> >>",
                {stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 0.01 0.01] /XStep 0.01 /YStep 0.01 "
                        "/Resources << >>",
                        "0 0 1 rg 0 0 0.005 0.005 re f")},
                QSizeF(216, 216));
}

// A page painted by one function shading whose PostScript calculator
// function has this many operations, evaluated for every pixel.
inline QByteArray functionShading(int operations = 50000)
{
    QByteArray code = "{ ";
    for (int i = 0; i < operations / 2; ++i)
        code += "dup pop ";
    code += "2 copy add 2 div }";
    return page("/Sh0 sh", "<< /Shading << /Sh0 5 0 R >> >>",
                {"<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [216 0 0 216 0 0] /Function 6 0 R >>",
                 stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Filter /FlateDecode", flate(code))},
                QSizeF(216, 216));
}

// A page painted by a Coons patch mesh of this many patches across it.
inline QByteArray coonsMesh(int patches = 3000)
{
    QByteArray data;
    quint32 seed = 1;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return quint16(seed >> 12);
    };
    for (int i = 0; i < patches; ++i) {
        data += char(0);
        for (int k = 0; k < 24; ++k) {
            const quint16 v = next();
            data += char(v >> 8);
            data += char(v & 0xFF);
        }
        for (int k = 0; k < 12; ++k)
            data += char(next() & 0xFF);
    }
    return page("/Sh0 sh", "<< /Shading << /Sh0 5 0 R >> >>",
                {stream("/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
                        "/Decode [0 216 0 216 0 1 0 1 0 1]",
                        data)},
                QSizeF(216, 216));
}

// A page painted by a CMYK shading of four sampled functions, each
// declaring side x side samples (the file holds a few of them).
inline QByteArray sampledShading(int side = 8192)
{
    QList<QByteArray> objects{
        "<< /ShadingType 1 /ColorSpace /DeviceCMYK /Domain [0 1 0 1] /Matrix [216 0 0 216 0 0] "
        "/Function [6 0 R 7 0 R 8 0 R 9 0 R] >>"};
    for (int i = 0; i < 4; ++i)
        objects.append(stream("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [" + QByteArray::number(side) + ' '
                                  + QByteArray::number(side) + "] /BitsPerSample 8",
                              QByteArray(200, char(i * 60))));
    return page("/Sh0 sh", "<< /Shading << /Sh0 5 0 R >> >>", objects, QSizeF(216, 216));
}

// A page drawing the first of count forms, each of which draws the next
// twice.
inline QByteArray nestedForms(int count = 5000)
{
    QList<QByteArray> objects{"<< >>"};
    for (int i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        objects.append(stream("/Type /XObject /Subtype /Form /BBox [0 0 216 216] /Resources "
                                  + (last ? QByteArray("<< >>")
                                          : "<< /XObject << /F " + QByteArray::number(7 + i) + " 0 R >> >>"),
                              last ? QByteArray("0 0 1 rg 0 0 1 1 re f") : QByteArray("/F Do /F Do")));
    }
    return page("/F Do", "<< /XObject << /F 6 0 R >> >>", objects, QSizeF(216, 216));
}

// A plain one-inch page whose bookkeeping costs much to read: streams
// object streams of perStream small objects each, numbered in turn across
// the streams, so that reading the file's objects in order opens another
// object stream for each (a reader keeps only a few of them at hand). The
// cost grows with streams x perStream x perStream; variant makes another
// file of the same page.
inline QByteArray costlyToRead(int streams, int perStream, int variant = 0)
{
    QByteArray pdf = "%PDF-1.5\n";
    const int firstSmall = 5;
    const int firstStream = firstSmall + streams * perStream;
    const int xrefNumber = firstStream + streams;
    const int size = xrefNumber + 1;
    QList<qsizetype> offsets(size, 0);
    // For each object kept in an object stream: the stream and its index there.
    QList<std::pair<int, int>> kept(size, {0, 0});
    const auto object = [&](int number, const QByteArray &body) {
        offsets[number] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R /Resources << >> >>");
    object(4, stream({}, "0 0.4 0.8 rg 0 0 72 72 re f % " + QByteArray::number(variant)));
    for (int s = 0; s < streams; ++s) {
        QByteArray header;
        QByteArray bodies;
        for (int i = 0; i < perStream; ++i) {
            const int number = firstSmall + i * streams + s;
            kept[number] = {firstStream + s, i};
            header += QByteArray::number(number) + ' ' + QByteArray::number(bodies.size()) + ' ';
            bodies += "<< /A " + QByteArray::number(number) + " /B [1 2 3 4 5 6 7 8] /C (padding padding) >> ";
        }
        object(firstStream + s, stream("/Type /ObjStm /N " + QByteArray::number(perStream) + " /First "
                                           + QByteArray::number(header.size()) + " /Filter /FlateDecode",
                                       flate(header + bodies)));
    }
    offsets[xrefNumber] = pdf.size();
    QByteArray rows;
    const auto row = [&rows](int type, quint32 field2, quint16 field3) {
        rows += char(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            rows += char((field2 >> shift) & 0xff);
        rows += char(field3 >> 8);
        rows += char(field3 & 0xff);
    };
    for (int number = 0; number < size; ++number) {
        if (number == 0)
            row(0, 0, 0xffff);
        else if (kept[number].first)
            row(2, quint32(kept[number].first), quint16(kept[number].second));
        else
            row(1, quint32(offsets[number]), 0);
    }
    pdf += QByteArray::number(xrefNumber) + " 0 obj\n"
        + stream("/Type /XRef /Size " + QByteArray::number(size) + " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode",
                 flate(rows))
        + "\nendobj\nstartxref\n" + QByteArray::number(offsets[xrefNumber]) + "\n%%EOF\n";
    return pdf;
}

} // namespace PdfPictureFixtures
