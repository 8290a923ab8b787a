#pragma once

// Sets of real fonts for the printing tests: fonts with any number of faces
// (font collections made from a fixture, each face the fixture itself) and
// set nodes holding them.

#include "TestSupport.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetFont.h"

#include <QDir>
#include <QList>
#include <QtEndian>
#include <memory>

namespace PrintTestFonts {

// A TrueType collection of `faces` copies of the fixture GnfixSans.ttf: the
// collection header, then the fixture whose table offsets are moved to
// where it now stands.
inline QString makeCollection(const QString &folder, int faces)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Collection%1.ttc").arg(faces));
    if (QFileInfo::exists(path))
        return path;
    QByteArray font = TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
    const quint32 start = quint32(12 + 4 * faces);
    const int numTables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < numTables; ++i) {
        char *offset = font.data() + 12 + 16 * i + 8;
        qToBigEndian<quint32>(qFromBigEndian<quint32>(offset) + start, offset);
    }
    QByteArray bytes("ttcf");
    auto append32 = [&bytes](quint32 value) {
        char word[4];
        qToBigEndian<quint32>(value, word);
        bytes.append(word, 4);
    };
    append32(0x00010000);
    append32(quint32(faces));
    for (int i = 0; i < faces; ++i)
        append32(start);
    bytes.append(font);
    TestSupport::writeFile(path, bytes);
    return path;
}

inline std::shared_ptr<GNSetEntry> fontNode(const QString &path, const std::shared_ptr<GNSetEntry> &set)
{
    auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
    GNFontFilesManager::sharedInstance().addFont(file);
    return GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(GNFont::initWithFontFile(file)), set);
}

// A set node of fonts with the given numbers of faces (1 is the fixture
// itself).
inline std::shared_ptr<GNSetEntry> setWithFaces(const QString &folder, const QList<int> &faceCounts)
{
    auto set = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("Printed")), nullptr);
    for (int faces : faceCounts) {
        const QString path = faces == 1 ? TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))
                                        : makeCollection(folder, faces);
        set->addSetEntry(fontNode(path, set));
    }
    return set;
}

// A set node of the font files given, in order.
inline std::shared_ptr<GNSetEntry> setOfFiles(const QStringList &paths, const QString &name = QStringLiteral("Printed"))
{
    auto set = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(name), nullptr);
    for (const QString &path : paths)
        set->addSetEntry(fontNode(path, set));
    return set;
}

} // namespace PrintTestFonts
