#pragma once

#include <QVariant>

class ScriptCommand;
class ScriptingEngine;

// The "align" command of the editor's scripting: "fields", a list of field
// specifiers (elements that name no field are passed over; anything but a
// list names none), lined up on "toEdge" of the first of them: 'left',
// 'righ', 'top ', 'bott', 'horc' (horizontal centres) or 'verc'. Each field
// that moves does so through its own undoable setter. Answers the fields; an
// unknown edge is error -1700 and moves nothing; a "toEdge" that is no code
// moves nothing.
class GNPrintPagewrightAlignCommand
{
public:
    static constexpr quint32 kLeft = 0x6C656674;             // 'left'
    static constexpr quint32 kRight = 0x72696768;            // 'righ'
    static constexpr quint32 kTop = 0x746F7020;              // 'top '
    static constexpr quint32 kBottom = 0x626F7474;           // 'bott'
    static constexpr quint32 kHorizontalCenters = 0x686F7263; // 'horc'
    static constexpr quint32 kVerticalCenters = 0x76657263;   // 'verc'

    // The engine resolves the field specifiers.
    static QVariant performDefaultImplementation(ScriptCommand &command, const ScriptingEngine &engine);
};
