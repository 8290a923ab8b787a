// The inputs that once broke the layout paint fuzzer, drawn as it draws
// them: every field of every layer in the editor's way, then the first
// layer's first pages as the catalog prints them. Each must draw to the end;
// the sanitizer build runs this test too, so an overflow or any other
// undefined behaviour they reach fails it there.

#include "TestSupport.h"
#include "fuzz/LayoutPaint.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(LayoutPaintFuzzInputs, EveryKeptInputIsDrawnAndPagedToTheEnd)
{
    const QDir folder(TestSupport::fixturePath(QStringLiteral("fuzz/fuzz_layout_paint")));
    const QStringList inputs = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(inputs.contains(QStringLiteral("item-spacing-of-the-largest-int.gnly")));
    for (const QString &name : inputs) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(paintLayoutDocument(TestSupport::readFile(folder.filePath(name))));
    }
}

} // namespace
