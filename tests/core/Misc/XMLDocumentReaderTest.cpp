#include "core/Misc/XMLDocumentReader.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// What the reader builds must be what QDomDocument builds from the same
// bytes, whenever the reader takes them.
void expectSameTree(const QByteArray &bytes, int maxDepth = 64)
{
    QDomDocument fast;
    if (!XMLDocumentReader::read(bytes, maxDepth, fast))
        return;
    QDomDocument reference;
    ASSERT_TRUE(reference.setContent(bytes, false)) << bytes.toStdString();
    EXPECT_EQ(fast.toString(4), reference.toString(4)) << bytes.toStdString();
}

const QByteArray kCatalog = R"(<?xml version="1.0" encoding="UTF-8"?>
<GNFontListing version="1">
    <GNDocHeader>
        <fontListSize>18</fontListSize>
        <fontListForeColor>R05TQQFvAAAABlFDb2xvcmkAAAAAAAAAAGkAAAAAAAAAAGkAAAAAAAAAAGkAAAAA
AAD//2U=
</fontListForeColor>
    </GNDocHeader>
    <GNSets>
        <GNSetEntryCatagory>
            <GNNodeName>User Sets</GNNodeName>
            <GNNodeIdentifier>3</GNNodeIdentifier>
            <GNSetEntry>
                <GNNodeName>Caf&#233; &amp; &lt;Bar&gt; &#x1F600;</GNNodeName>
                <!-- a comment -->
                <GNSetEntrySetFont>
                    <GNNodeName>  Sans  </GNNodeName>
                    <GNFontAlias><![CDATA[R05h <x>]]>bA==</GNFontAlias>
                    <?pi some data?>
                    <GNFontClassification>0</GNFontClassification>
                    <Empty/>
                    <Blank>   </Blank>
                </GNSetEntrySetFont>
            </GNSetEntry>
        </GNSetEntryCatagory>
    </GNSets>
</GNFontListing>
)";
} // namespace

TEST(XMLDocumentReader, TakesPlainDocumentsToTheSameTree)
{
    QDomDocument document;
    ASSERT_TRUE(XMLDocumentReader::read(kCatalog, 64, document));
    expectSameTree(kCatalog);
    const QByteArray others[] = {
        "<a/>",
        "<a x=\"1\" y='two &amp; &#9;tab'>text</a>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><a>bom</a>",
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<a>\r\nlines\r\n</a>",
        "<!-- before --><a><b><![CDATA[  ]]></b></a><!-- after -->",
        "<a>x<b/>y<c>z</c>  </a>",
    };
    for (const QByteArray &bytes : others) {
        QDomDocument taken;
        EXPECT_TRUE(XMLDocumentReader::read(bytes, 64, taken)) << bytes.toStdString();
        expectSameTree(bytes);
    }
}

TEST(XMLDocumentReader, LeavesEverythingElseToTheCaller)
{
    QByteArray deep;
    for (int i = 0; i < 65; ++i)
        deep += "<a>";
    for (int i = 0; i < 65; ++i)
        deep += "</a>";
    const QByteArray refused[] = {
        "",
        "<a>",
        "<a></b>",
        "not xml",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<a>&undefined;</a>",
        "<x:a xmlns:x=\"urn:x\"/>",
        "<a xmlns=\"urn:x\"/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
        "<?xml version=\"1.1\"?><a/>",
        "<a>\x01</a>",
        "<a>\xFF\xFE</a>",
        deep,
    };
    for (const QByteArray &bytes : refused) {
        QDomDocument document;
        document.setContent(QByteArray("<left/>"));
        EXPECT_FALSE(XMLDocumentReader::read(bytes, 64, document)) << bytes.toStdString();
        EXPECT_TRUE(document.documentElement().isNull());
    }
    QDomDocument document;
    EXPECT_TRUE(XMLDocumentReader::read(deep, 65, document));
    expectSameTree(deep, 65);
}

// Damaged copies of a catalog: whatever the reader still takes must be
// taken by QDomDocument too, to the same tree.
TEST(XMLDocumentReader, DamagedCopiesAgreeWithTheTreeBuilder)
{
    QRandomGenerator random(24);
    static const char pieces[] = "<>/&;#=\"' \n\x01\xC3\xA9!-[]?x";
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = kCatalog;
        const int changes = 1 + int(random.bounded(3));
        for (int k = 0; k < changes; ++k) {
            const int at = int(random.bounded(int(bytes.size())));
            switch (random.bounded(3)) {
            case 0:
                bytes.remove(at, 1 + int(random.bounded(8)));
                break;
            case 1:
                bytes.insert(at, pieces[random.bounded(int(sizeof pieces - 1))]);
                break;
            default:
                bytes[at] = pieces[random.bounded(int(sizeof pieces - 1))];
            }
        }
        expectSameTree(bytes);
    }
}
