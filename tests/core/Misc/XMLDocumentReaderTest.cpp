/*
 * Compares the documents XMLDocumentReader builds with the tree QDomDocument builds from the same
 * bytes. expectSameTree() reads the bytes both ways and hands the results to expectSameDocument(),
 * which starts the recursive expectSameElement() at the root. The reader is free to refuse input,
 * but what it takes must be taken by QDomDocument too and answer alike, and a copy made by
 * XMLDocument::fromDomNode() is held to the same answers. Further tests cover refused input,
 * ownership of the bytes, copies of a single element and randomly damaged input.
 */
#include "core/Misc/XMLDocument.h"
#include "core/Misc/XMLDocumentReader.h"
#include "core/Misc/XMLElement.h"
#include "core/Misc/XMLValueHelpers.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// The view must answer for every element as the document tree does: name,
// text, the children found by name, and the child elements in order.
void expectSameElement(const XMLElement &view, const QDomNode &node, const std::string &where)
{
    const QDomElement element = node.toElement();
    // A fatal failure returns from this call only; the level above goes on with the next sibling.
    ASSERT_EQ(view.isNull(), node.isNull()) << where;
    if (node.isNull())
        return;
    EXPECT_EQ(view.isElement(), node.isElement()) << where;
    EXPECT_EQ(view.tagName(), element.tagName()) << where;
    EXPECT_EQ(view.text(), element.text()) << where;
    // QString treats a null and an empty string as equal, so the line above cannot tell them apart
    // and nullness needs a check of its own.
    EXPECT_EQ(view.text().isNull(), element.text().isNull()) << where;
    EXPECT_EQ(view.textUtf8(), element.text().toUtf8()) << where;
    // The view may point into storage, so storage has to live for as long as the view is read.
    QByteArray storage;
    EXPECT_EQ(view.textUtf8View(storage).toByteArray(), element.text().toUtf8()) << where;
    EXPECT_EQ(view.textUtf8View(storage).isNull(), element.text().isNull()) << where;
    if (!node.isElement())
        return;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QByteArray name = child.nodeName().toUtf8();
        // Text, CDATA and comment nodes have names such as #text and cannot be looked up by name.
        // Elements and processing instructions go on to the checks below.
        if (name.startsWith('#'))
            continue;
        const XMLElement found = view.childNamed(name.toStdString());
        // When a name occurs more than once the lookup need not return child itself, so the
        // expected node is looked up by name as well.
        const QDomNode expected = childNamed(node, child.nodeName());
        ASSERT_FALSE(found.isNull()) << where << "/" << name.toStdString();
        EXPECT_EQ(found.isElement(), expected.isElement()) << where << "/" << name.toStdString();
        EXPECT_EQ(found.text(), expected.toElement().text()) << where << "/" << name.toStdString();
        // firstChildElement() considers elements alone, where childNamed() also finds processing
        // instructions. For the name of an instruction with no element of that name, both sides
        // give a null text here.
        EXPECT_EQ(view.firstChildElement(name.toStdString()).text(),
                  element.firstChildElement(child.nodeName()).text());
    }
    EXPECT_TRUE(view.childNamed("no-such-child").isNull());
    // Both lists of children are walked in step. If the view's list ends early, the isNull() check
    // of the recursive call fails; if it is too long, the check after the loop does.
    XMLElement viewChild = view.firstChildElement();
    QDomElement child = element.firstChildElement();
    for (int index = 0; !child.isNull(); ++index) {
        expectSameElement(viewChild, child, where + "/" + child.tagName().toStdString() + "[" + std::to_string(index) + "]");
        const QString name = child.tagName();
        EXPECT_EQ(viewChild.nextSiblingElement(name.toStdString()).isNull(), child.nextSiblingElement(name).isNull());
        viewChild = viewChild.nextSiblingElement();
        child = child.nextSiblingElement();
    }
    EXPECT_TRUE(viewChild.isNull()) << where;
}

void expectSameDocument(const XMLDocument &document, const QDomDocument &reference, const QByteArray &bytes)
{
    // The first 200 bytes label a failure, and the path of tag names and positions is added to
    // them on the way down.
    expectSameElement(document.documentElement(), reference.documentElement(), bytes.left(200).toStdString());
}

// Whenever the reader takes bytes, its views must answer as the elements of
// the tree QDomDocument builds from the same bytes. Whatever QDomDocument
// reads, the copy of its tree must answer the same as that tree.
void expectSameTree(const QByteArray &bytes, int maxDepth = 64)
{
    QDomDocument reference;
    // The false turns namespace processing off, so tag names are compared as written, prefix
    // included.
    const bool readByTree = reference.setContent(bytes, false);
    XMLDocument fast;
    // A refusal is no failure here. A test that needs the bytes to be taken has to check the
    // result of read() itself.
    if (XMLDocumentReader::read(bytes, maxDepth, fast)) {
        ASSERT_TRUE(readByTree) << bytes.toStdString();
        expectSameDocument(fast, reference, bytes);
    }
    // Does not depend on the reader, so the copy is also checked for input the reader refused,
    // such as a document with a DOCTYPE.
    if (readByTree)
        expectSameDocument(XMLDocument::fromDomNode(reference), reference, bytes);
}

// Shared by several tests, which count on its details: character references, CDATA next to plain
// text, a comment, processing instructions, an empty element, blank text and mixed content.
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
                    <Spaced><![CDATA[  ]]></Spaced>
                    <?GNIsSystemFont YES?>
                    <Mixed>a <b>b</b> <!-- c --> <c>c<d> d </d></c> e</Mixed>
                </GNSetEntrySetFont>
            </GNSetEntry>
        </GNSetEntryCatagory>
    </GNSets>
</GNFontListing>
)";
} // namespace

TEST(XMLDocumentReader, TakesPlainDocumentsToTheSameTree)
{
    XMLDocument document;
    ASSERT_TRUE(XMLDocumentReader::read(kCatalog, 64, document));
    const XMLElement root = document.documentElement();
    EXPECT_TRUE(root.hasTagName("GNFontListing"));
    // One character short: a tag name must match as a whole, not by its beginning.
    EXPECT_FALSE(root.hasTagName("GNFontListin"));
    const XMLElement font = root.firstChildElement("GNSets").firstChildElement().firstChildElement("GNSetEntry")
                                .firstChildElement("GNSetEntrySetFont");
    // The CDATA section and the plain text after it are joined into one string.
    EXPECT_EQ(font.childNamed("GNFontAlias").text(), QStringLiteral("R05h <x>bA=="));
    // Blanks in plain text are dropped and leave a text that is empty but not null. The same kind
    // of blanks inside CDATA, as in Spaced, is kept.
    EXPECT_EQ(font.childNamed("Blank").text(), QString(QLatin1String("")));
    EXPECT_FALSE(font.childNamed("Blank").text().isNull());
    EXPECT_EQ(font.childNamed("Spaced").text(), QStringLiteral("  "));
    // A processing instruction is found by its target, and has no text.
    EXPECT_FALSE(font.childNamed("GNIsSystemFont").isNull());
    EXPECT_TRUE(font.childNamed("GNIsSystemFont").text().isNull());
    expectSameTree(kCatalog);
    // Variants the reader has to take itself: attributes, a byte order mark, CR LF line ends,
    // comments outside the root, and white space written as character references.
    const QByteArray others[] = {
        "<a/>",
        "<a x=\"1\" y='two &amp; &#9;tab'>text</a>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><a>bom</a>",
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<a>\r\nlines\r\n</a>",
        "<!-- before --><a><b><![CDATA[  ]]></b></a><!-- after -->",
        "<a>x<b/>y<c>z</c>  </a>",
        "<a> <b> </b> &#32; <c>&#9;</c></a>",
    };
    for (const QByteArray &bytes : others) {
        XMLDocument taken;
        // expectSameTree() would pass over a refusal in silence, so acceptance is checked first.
        EXPECT_TRUE(XMLDocumentReader::read(bytes, 64, taken)) << bytes.toStdString();
        expectSameTree(bytes);
    }
}

TEST(XMLDocumentReader, LeavesEverythingElseToTheCaller)
{
    // 65 nested elements, one more than the limit of 64 in the loop below. At the end of the test
    // the same bytes are read with a limit of 65 and must be taken.
    QByteArray deep;
    for (int i = 0; i < 65; ++i)
        deep += "<a>";
    for (int i = 0; i < 65; ++i)
        deep += "</a>";
    // Not only malformed input is refused. Well-formed documents with a document type, a
    // namespace, another encoding or version 1.1 are left to the caller as well.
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
        XMLDocument document;
        // Fills the document first, so that the refusal has something to clear: after a failed
        // read() nothing of the earlier content may remain.
        ASSERT_TRUE(XMLDocumentReader::read("<left/>", 64, document));
        EXPECT_FALSE(XMLDocumentReader::read(bytes, 64, document)) << bytes.toStdString();
        EXPECT_TRUE(document.isNull());
        EXPECT_TRUE(document.documentElement().isNull());
        // What the document tree reads of them, its copy shows the same way.
        expectSameTree(bytes);
    }
    XMLDocument document;
    EXPECT_TRUE(XMLDocumentReader::read(deep, 65, document));
    expectSameTree(deep, 65);
}

// The document keeps the bytes its text stands in: bytes that only refer to
// memory are copied, unless their owner is handed over with them.
TEST(XMLDocumentReader, KeepsWhatItsTextStandsIn)
{
    const QByteArray xml = "<a><b>first</b><c>x&amp;y</c></a>";
    // Shared, so that the test can change the bytes after reading and then give up its own hold on
    // them.
    auto owned = std::make_shared<std::string>(xml.toStdString());
    XMLDocument copied;
    // fromRawData() copies nothing and the array only refers to the string. With no owner passed
    // along, read() has to take a copy.
    ASSERT_TRUE(XMLDocumentReader::read(QByteArray::fromRawData(owned->data(), qsizetype(owned->size())), 64, copied));
    XMLDocument kept;
    ASSERT_TRUE(XMLDocumentReader::read(QByteArray::fromRawData(owned->data(), qsizetype(owned->size())), 64, kept,
                                        owned));
    // The copy does not see the memory change; the kept memory outlives
    // every other owner.
    (*owned)[6] = 'F';
    // Byte 6, just changed, is the f of first, since "<a><b>" fills bytes 0 to 5. From here on the
    // test no longer holds the string, and kept reads it through the owner it was given.
    owned.reset();
    EXPECT_EQ(copied.documentElement().firstChildElement("b").text(), QStringLiteral("first"));
    EXPECT_EQ(kept.documentElement().firstChildElement("b").text(), QStringLiteral("First"));
    // The reference takes more bytes than the character it stands for, so this text cannot be a
    // plain stretch of the kept bytes and still has to come out right.
    EXPECT_EQ(kept.documentElement().firstChildElement("c").text(), QStringLiteral("x&y"));
}

// A document of many pieces, as the parser reads a large file: every text
// is read right, and the text throughout it, the last included, still
// stands in the kept bytes.
TEST(XMLDocumentReader, KeepsTheTextOfALargeDocumentWhereItStands)
{
    auto owned = std::make_shared<std::string>("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n");
    const int count = 20000;
    // The two fill lengths make the records differ in size, so they start at irregular offsets. As
    // 97 and 89 are primes, a pair of lengths comes back only after 97 * 89 = 8633 records.
    for (int i = 0; i < count; ++i)
        *owned += "\t<font><name>Face " + std::to_string(i) + "</name><data>" + std::string(size_t(i % 97), 'A') +
                  "&amp;" + std::string(size_t(i % 89), 'z') + "</data></font>\n";
    *owned += "</list>\n";
    ASSERT_GT(owned->size(), 1000000u);
    XMLDocument document;
    ASSERT_TRUE(XMLDocumentReader::read(QByteArray::fromRawData(owned->data(), qsizetype(owned->size())), 64, document,
                                        owned));
    int i = 0;
    for (XMLElement font = document.documentElement().firstChildElement("font"); !font.isNull();
         font = font.nextSiblingElement("font"), ++i) {
        ASSERT_EQ(font.firstChildElement("name").text(), QStringLiteral("Face %1").arg(i));
        ASSERT_EQ(font.firstChildElement("data").text(),
                  QString(i % 97, QLatin1Char('A')) + QLatin1Char('&') + QString(i % 89, QLatin1Char('z')));
    }
    // Catches a list that ends too early, which the loop would take for its normal end.
    EXPECT_EQ(i, count);
    // Changing the kept bytes shows through the last name read.
    const std::string last = "Face " + std::to_string(count - 1);
    (*owned)[owned->rfind(last)] = 'L';
    // The loop above left its element null at the end, so the last one is reached by walking
    // again. Its name must come out as Lace 19999, which happens only if the text is taken from
    // the kept bytes now and not from a copy made while reading.
    XMLElement font = document.documentElement().firstChildElement("font");
    for (int k = 1; k < count; ++k)
        font = font.nextSiblingElement("font");
    EXPECT_EQ(font.firstChildElement("name").text(), QStringLiteral("Lace %1").arg(count - 1));
}

// A copy of one element of a document tree is a document of its own.
TEST(XMLDocumentReader, CopiesAnElementOfADocumentTree)
{
    QDomDocument reference;
    ASSERT_TRUE(reference.setContent(kCatalog, false));
    const QDomElement font = reference.elementsByTagName(QStringLiteral("GNSetEntrySetFont")).at(0).toElement();
    // The element lies deep in the catalog; in the copy it is the root, with everything below it.
    const XMLDocument copy = XMLDocument::fromDomNode(font);
    expectSameElement(copy.documentElement(), font, "font");
    EXPECT_TRUE(XMLDocument::fromDomNode(QDomNode()).documentElement().isNull());
    XMLDocument moved = XMLDocument::fromDomNode(font);
    XMLDocument taken = std::move(moved);
    // The moved-from document is read on purpose: it has to be null and not half filled.
    EXPECT_TRUE(moved.isNull());
    EXPECT_TRUE(taken.documentElement().hasTagName("GNSetEntrySetFont"));
}

// Damaged copies of a catalog: whatever the reader still takes must be
// taken by QDomDocument too, to the same tree.
TEST(XMLDocumentReader, DamagedCopiesAgreeWithTheTreeBuilder)
{
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    QRandomGenerator random(24);
    static const char pieces[] = "<>/&;#=\"' \n\x01\xC3\xA9!-[]?x";
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = kCatalog;
        // One to three changes for each copy, since bounded(3) gives 0 to 2.
        const int changes = 1 + int(random.bounded(3));
        for (int k = 0; k < changes; ++k) {
            // The size is asked for again before each change, because the ones before it may have
            // made the array shorter or longer.
            const int at = int(random.bounded(int(bytes.size())));
            switch (random.bounded(3)) {
            case 0:
                // Near the end fewer bytes may be left than asked for; remove() then stops at the
                // end.
                bytes.remove(at, 1 + int(random.bounded(8)));
                break;
            case 1:
                // sizeof counts the closing zero byte of the literal too, and the 1 taken off
                // keeps it out of the choice.
                bytes.insert(at, pieces[random.bounded(int(sizeof pieces - 1))]);
                break;
            default:
                bytes[at] = pieces[random.bounded(int(sizeof pieces - 1))];
            }
        }
        expectSameTree(bytes);
    }
}
