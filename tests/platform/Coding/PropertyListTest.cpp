/*
 * Checks the property list readers and writers for XML, binary and old-style text, against
 * plistlib, against hand-made bytes and against each other. PropertyList::read() picks a reader
 * from the first bytes, and most malformed inputs go through it, while other tests call one reader
 * directly. There is no binary writer in use here, so binaryPlist() assembles that format from raw
 * objects. sampleValue() is the common expected value and has to agree with the Python script and
 * the JSON text that repeat it. Inputs that cannot be read must give an invalid value and a
 * reason.
 */
#include "platform/Coding/PropertyList.h"

#include "TestSupport.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The QDebug is a temporary that ends with its statement, so everything it wrote has reached the
// text before it is returned.
QString describe(const QVariant &v)
{
    QString text;
    QDebug(&text) << v;
    return text;
}

// A binary property list laid out from its objects: 1-byte references and
// offsets, the trailer at the end.
QByteArray binaryPlist(const QList<QByteArray> &objects, quint64 top = 0, int refSize = 1, int offsetSize = 1)
{
    // The objects are taken as raw bytes and not checked, which is what lets the tests build
    // broken lists. References inside them must already have the width given as refSize, as that
    // is only noted in the trailer.
    QByteArray out = "bplist00";
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        // An object's offset is the length of the output before it is added, so the first is 8,
        // right after the header.
        offsets.append(quint64(out.size()));
        out += object;
    }
    const quint64 tableOffset = quint64(out.size());
    // Writes each offset with its highest byte first in offsetSize bytes. One byte reaches only
    // 255, so a longer list needs a larger offsetSize; with 0 the table is empty.
    for (quint64 offset : offsets)
        for (int i = offsetSize - 1; i >= 0; --i)
            out.append(char((offset >> (8 * i)) & 0xFF));
    auto be64 = [](quint64 v) {
        QByteArray b;
        for (int i = 7; i >= 0; --i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    // The trailer is 32 bytes: six zeros, the two sizes, then three 8-byte numbers for the object
    // count, the top object and the position of the offset table.
    out += QByteArray(6, '\0');
    out.append(char(offsetSize));
    out.append(char(refSize));
    out += be64(quint64(objects.size())) + be64(top) + be64(tableOffset);
    return out;
}

// The value every fixture below holds, as our reader must give it.
QVariantMap sampleValue()
{
    // A key added or changed here must also be changed in kPythonSample and in the JSON that
    // PlistlibReadsOurXml expects. Integers are qlonglong except for the largest, 2^64 - 1, which
    // only fits qulonglong.
    return QVariantMap{
        {QStringLiteral("string"), QStringLiteral("Grüße – 字 😀")},
        {QStringLiteral("empty"), QString(QLatin1String(""))},
        {QStringLiteral("markup"), QStringLiteral("a < b & c > d\nline")},
        {QStringLiteral("int"), qlonglong(42)},
        {QStringLiteral("negative"), qlonglong(-7)},
        {QStringLiteral("big"), qlonglong(1) << 40},
        {QStringLiteral("min"), std::numeric_limits<qlonglong>::min()},
        {QStringLiteral("huge"), std::numeric_limits<qulonglong>::max()},
        {QStringLiteral("real"), 0.5},
        {QStringLiteral("pi"), 3.141592653589793},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("data"), QByteArray::fromHex("0001feff")},
        {QStringLiteral("date"), QDateTime(QDate(2009, 2, 13), QTime(23, 31, 30), Qt::UTC)},
        {QStringLiteral("array"),
         QVariantList{qlonglong(1), QStringLiteral("two"), QVariantList{3.25}, QVariantMap{}, QVariantList{}}},
        {QStringLiteral("dict"), QVariantMap{{QStringLiteral("nested"), QVariantMap{{QStringLiteral("x"), QStringLiteral("two")}}}}},
    };
}

// The same value written by Python's plistlib.
const char *kPythonSample = R"PY(
import datetime, plistlib, sys
value = {
    'string': 'Gr\u00fc\u00dfe \u2013 \u5b57 \U0001F600',
    'empty': '',
    'markup': 'a < b & c > d\nline',
    'int': 42, 'negative': -7, 'big': 1 << 40, 'min': -(1 << 63), 'huge': (1 << 64) - 1,
    'real': 0.5, 'pi': 3.141592653589793,
    'yes': True, 'no': False,
    'data': b'\x00\x01\xfe\xff',
    'date': datetime.datetime(2009, 2, 13, 23, 31, 30),
    'array': [1, 'two', [3.25], {}, []],
    'dict': {'nested': {'x': 'two'}},
}
out = sys.argv[1]
with open(out + '/sample.xml', 'wb') as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_XML)
with open(out + '/sample.bin', 'wb') as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
)PY";

// Loads a property list with plistlib and prints it as canonical JSON
// (data as hex, dates in ISO form).
const char *kPythonDump = R"PY(
import datetime, json, plistlib, sys
def plain(v):
    if isinstance(v, bytes): return {'data': v.hex()}
    if isinstance(v, datetime.datetime): return {'date': v.isoformat()}
    raise TypeError(type(v))
with open(sys.argv[1], 'rb') as f:
    print(json.dumps(plistlib.load(f), default=plain, sort_keys=True, ensure_ascii=True))
)PY";

// Gives each test that runs Python a temporary folder of its own, removed when the test ends.
class PropertyListPython : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing python3 fails the test instead of skipping it, so the comparison with plistlib
        // cannot silently drop out. After a fatal failure in SetUp() the test body is not run.
        if (!TestSupport::haveTool(QStringLiteral("python3")))
            GTEST_FAIL() << "python3 is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(mDir.isValid());
    }
    QTemporaryDir mDir;
};

} // namespace

TEST_F(PropertyListPython, ReadsWhatPlistlibWritesInXmlAndBinary)
{
    int exitCode = -1;
    // With -c, Python puts the first argument after the script in sys.argv[1], so the script gets
    // the folder it writes both samples to.
    TestSupport::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kPythonSample), mDir.path()},
                         &exitCode);
    ASSERT_EQ(exitCode, 0);
    for (const char *name : {"sample.xml", "sample.bin"}) {
        const QByteArray bytes = TestSupport::readFile(mDir.filePath(QString::fromLatin1(name)));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        QString error;
        PropertyList::Format format;
        const QVariant value = PropertyList::read(bytes, &error, &format);
        EXPECT_TRUE(error.isEmpty()) << name << ": " << error.toStdString();
        EXPECT_EQ(format, QByteArray(name).endsWith("bin") ? PropertyList::Format::Binary : PropertyList::Format::Xml);
        const QVariantMap expected = sampleValue();
        const QVariantMap map = value.toMap();
        // The loop below only visits expected keys, so this comparison is what catches an extra
        // one.
        EXPECT_EQ(map.keys(), expected.keys()) << name;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(map.value(it.key()), it.value()) << name << " key " << it.key().toStdString() << ": "
                                                     << describe(map.value(it.key())).toStdString();
        // QVariant treats numbers of different types as equal when their values match, so the
        // types are checked on their own: unsigned only where the value does not fit the signed
        // type.
        EXPECT_EQ(map.value(QStringLiteral("huge")).typeId(), QMetaType::ULongLong) << name;
        EXPECT_EQ(map.value(QStringLiteral("min")).typeId(), QMetaType::LongLong) << name;
    }
}

TEST_F(PropertyListPython, PlistlibReadsOurXml)
{
    // plistlib itself turns carriage returns into line feeds when it
    // writes, so only this direction can show that ours keep them.
    QVariantMap value = sampleValue();
    value.insert(QStringLiteral("cr"), QStringLiteral("a\r\nb\rc"));
    QString error;
    const QByteArray xml = PropertyList::writeXml(value, &error);
    ASSERT_FALSE(xml.isEmpty()) << error.toStdString();
    const QString path = mDir.filePath(QStringLiteral("ours.plist"));
    TestSupport::writeFile(path, xml);
    int exitCode = -1;
    const QString json = TestSupport::runTool(QStringLiteral("python3"),
                                              {QStringLiteral("-c"), QString::fromUtf8(kPythonDump), path}, &exitCode);
    ASSERT_EQ(exitCode, 0) << xml.toStdString();
    EXPECT_EQ(json.trimmed().toStdString(),
              R"({"array": [1, "two", [3.25], {}, []], "big": 1099511627776, "cr": "a\r\nb\rc", "data": {"data": "0001feff"}, )"
              R"("date": {"date": "2009-02-13T23:31:30"}, "dict": {"nested": {"x": "two"}}, "empty": "", "huge": 18446744073709551615, )"
              R"("int": 42, "markup": "a < b & c > d\nline", "min": -9223372036854775808, "negative": -7, "no": false, )"
              R"("pi": 3.141592653589793, "real": 0.5, "string": "Gr\u00fc\u00dfe \u2013 \u5b57 \ud83d\ude00", "yes": true})");
}

TEST(PropertyList, XmlRoundTripsAndIsDeterministic)
{
    QVariantMap value = sampleValue();
    value.insert(QStringLiteral("cr"), QStringLiteral("a < b & c > d\r\nline"));
    const QByteArray first = PropertyList::writeXml(value);
    // Writing what was read gives the same bytes, so saving an unchanged list does not alter it.
    EXPECT_EQ(PropertyList::writeXml(PropertyList::readXml(first)), first);
    EXPECT_EQ(PropertyList::readXml(first).toMap(), value);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist"));
    // The carriage return has to be written as a character reference. XML parsers turn a bare CR
    // LF into a single line feed, and the value would come back changed.
    EXPECT_TRUE(first.contains("\t<key>cr</key>\n\t<string>a &lt; b &amp; c &gt; d&#13;\nline</string>\n"));
}

TEST(PropertyList, WritersRefuseWhatAPropertyListCannotHold)
{
    // The point sits inside a list to show that nested values are checked too. XML 1.0 has no way
    // to write the bell character, a lone surrogate has no UTF-8 form, and Qt has no year 0, so
    // that date is invalid.
    const QList<std::pair<const char *, QVariant>> rows = {
        {"nothing", QVariant()},
        {"colour", QVariant(QColor(Qt::red))},
        {"colour inside", QVariantList{1, QVariant(QPointF(1, 2))}},
        {"control character", QStringLiteral("bell\a")},
        {"lone surrogate", QString(QChar(0xD800))},
        {"year 0", QDateTime(QDate(0, 1, 1), QTime(0, 0), Qt::UTC)},
    };
    for (const auto &[what, value] : rows) {
        QString error;
        EXPECT_TRUE(PropertyList::writeXml(value, &error).isEmpty()) << what;
        EXPECT_FALSE(error.isEmpty()) << what;
    }
    QString error;
    EXPECT_TRUE(PropertyList::writeOpenStep(QVariant(QColor(Qt::red)), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // One level more than the limit, wrapped around a plain string, so depth is the only thing the
    // two writers can object to.
    QVariant deep = QStringLiteral("leaf");
    for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i)
        deep = QVariantList{deep};
    EXPECT_TRUE(PropertyList::writeXml(deep).isEmpty());
    EXPECT_TRUE(PropertyList::writeOpenStep(deep).isEmpty());
}

TEST(PropertyList, OldStyleTextIsWrittenAsThePlatformWritesIt)
{
    // The keys are given out of order, but a QVariantMap sorts them, which is why a comes first in
    // the output. Numbers and true are written as bare words, so 1 and true look the same and
    // their types do not survive this format.
    const QVariantMap value{
        {QStringLiteral("b"), QStringLiteral("two words")},
        {QStringLiteral("a"), 1},
        {QStringLiteral("c"), QByteArray::fromHex("0001020304")},
        {QStringLiteral("d"), QVariantList{QStringLiteral("x"), QString(QLatin1String(""))}},
        {QStringLiteral("e"), QStringLiteral("café\n\"q\"\\")},
        {QStringLiteral("f"), QVariantMap{}},
        {QStringLiteral("g"), 0.25},
        {QStringLiteral("h"), true},
        {QStringLiteral("path/to:file-1.2_$"), QStringLiteral("1e+20")},
    };
    // Data is split into groups of four bytes, so five bytes give <00010203 04>. An empty string
    // needs quotes to be visible at all. 1e+20 is quoted because of its plus sign, while slashes,
    // colons, dots, hyphens, underscores and dollar signs may stand bare. Characters outside ASCII
    // become \U and four hex digits.
    EXPECT_EQ(PropertyList::writeOpenStep(value).toStdString(),
              "{\n"
              "    a = 1;\n"
              "    b = \"two words\";\n"
              "    c = <00010203 04>;\n"
              "    d = (\n"
              "        x,\n"
              "        \"\"\n"
              "    );\n"
              "    e = \"caf\\U00e9\\n\\\"q\\\"\\\\\";\n"
              "    f = {\n"
              "    };\n"
              "    g = 0.25;\n"
              "    h = 1;\n"
              "    path/to:file-1.2_$ = \"1e+20\";\n"
              "}\n");
}

TEST(PropertyList, OldStyleTextRoundTripsStringsDataAndNesting)
{
    QString allControls;
    // Starts at 1, so the zero character is not part of the test.
    for (char16_t c = 1; c < 0x20; ++c)
        allControls += QChar(c);
    allControls += QChar(0x7F);
    // Holds only strings, data, lists and maps, the types this format can give back unchanged. The
    // nine data bytes cross the four-byte grouping twice, and the empty data must not come back as
    // an empty string.
    const QVariantMap value{
        {QString(QLatin1String("")), QStringLiteral("empty key")},
        {QStringLiteral("with space"), QStringLiteral("tab\there")},
        {QStringLiteral("controls"), allControls},
        {QStringLiteral("quotes"), QStringLiteral("\"'\\")},
        {QStringLiteral("unicode"), QStringLiteral("Grüße – 字 😀")},
        {QStringLiteral("unquoted"), QStringLiteral("a/b:c.d-e_f$g")},
        {QStringLiteral("comment-like"), QStringLiteral("//not /* a comment */")},
        {QStringLiteral("data"), QByteArray::fromHex("00ff10203040506070")},
        {QStringLiteral("nothing"), QByteArray()},
        {QStringLiteral("list"), QVariantList{QVariantList{}, QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}},
    };
    const QByteArray text = PropertyList::writeOpenStep(value);
    ASSERT_FALSE(text.isEmpty());
    for (char c : text)
        EXPECT_TRUE(uchar(c) < 0x80) << "non-ASCII byte written";
    QString error;
    const QVariant back = PropertyList::readOpenStep(text, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(back.toMap(), value) << text.toStdString();
    // Reading without naming the format must choose the old-style reader for this text.
    EXPECT_EQ(PropertyList::read(text), back);
}

TEST(PropertyList, OldStyleReaderTakesCommentsQuotesAndEscapes)
{
    // An octal escape takes at most three digits, so \0101 is character 8 followed by the digit 1.
    // A \U escape takes up to four hex digits and may be shorter, so \U41 is A. A backslash before
    // any other character, even a line break, gives that character. A comma may follow the last
    // array element, and white space inside data is ignored.
    const QList<std::pair<const char *, QVariant>> rows = {
        {"/* lead */ { a = b; // tail\n }", QVariantMap{{QStringLiteral("a"), QStringLiteral("b")}}},
        {"( 'single', \"double\", )", QVariantList{QStringLiteral("single"), QStringLiteral("double")}},
        {"\"\\101\\7\\0101\"", QStringLiteral("A\a\b1")},
        {"\"\\U00e9\\u00E9\\U41\"", QStringLiteral("ééA")},
        {"\"\\q\\\n\"", QStringLiteral("q\n")},
        {"< 0a0B 0c\n0d >", QVariant(QByteArray::fromHex("0a0b0c0d"))},
        {"<>", QVariant(QByteArray())},
        {"\xEF\xBB\xBF" "plain", QStringLiteral("plain")},
        {"\"caf\xC3\xA9\"", QStringLiteral("café")},
        {"{}", QVariantMap{}},
        {"()", QVariantList{}},
    };
    for (const auto &[input, expected] : rows) {
        QString error;
        EXPECT_EQ(PropertyList::readOpenStep(QByteArray(input), &error), expected) << input << ": " << error.toStdString();
    }
    // UTF-16 with a byte-order mark.
    const QString text = QStringLiteral("{ k = \"\u5b57\"; }");
    // The mark FF FE announces little-endian text, while utf16() gives units in the machine's own
    // order, so this input is right on a little-endian machine. The length is doubled because each
    // unit takes two bytes.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(PropertyList::read(utf16), QVariant(QVariantMap{{QStringLiteral("k"), QStringLiteral("\u5b57")}}));
}

TEST(PropertyList, MalformedInputGivesAReasonNotAValue)
{
    // The 300 levels used here, in the text below and in the binary chain must stay above
    // PropertyList::kMaxDepth, or these inputs become valid.
    const QByteArray deepXml = "<plist>" + QByteArray("<array>").repeated(300) + QByteArray("</array>").repeated(300)
        + "</plist>";
    const QByteArray deepText = QByteArray("(").repeated(300) + QByteArray(")").repeated(300);

    // A chain of 300 arrays, each holding the next.
    QList<QByteArray> chain;
    // Object i is an array of one element whose 2-byte reference is i + 1; for i = 255 that is 01
    // 00. Object 299 is a plain value that ends the chain. With 300 objects and about 900 bytes,
    // both references and offsets need two bytes.
    for (int i = 0; i < 300; ++i)
        chain.append(i < 299 ? QByteArray("\xA1") + char((i + 1) >> 8) + char((i + 1) & 0xFF) : QByteArray("\x08"));
    // Thirty levels of arrays holding the next level twice: 2^30 values when
    // spelled out.
    QList<QByteArray> doubling;
    // Object i refers to object i + 1 twice, and the string added after the loop is object 30.
    // There is no cycle and the depth is modest, so only a limit on the total number of values can
    // stop it.
    for (int i = 0; i < 30; ++i)
        doubling.append(QByteArray("\xA2") + char(i + 1) + char(i + 1));
    doubling.append("\x51x");

    struct Row
    {
        const char *what;
        QByteArray input;
        // A piece of text the error must contain, so that a row cannot pass by being refused for
        // some other reason.
        const char *reason;
    };
    // The integer rows lie one past each end: 2^64, and one below -2^63. The entity rows must be
    // refused for declaring entities at all, before any file is opened or text expanded. In the
    // cycle row a100 is an array whose only element is object 0, itself. Inputs containing zero
    // bytes are made with fromHex() or a length, since a plain literal would end at the first
    // zero.
    const QList<Row> rows = {
        // XML
        {"empty XML", "<?xml version=\"1.0\"?>", "XML"},
        {"not plist root", "<?xml version=\"1.0\"?><dict/>", "root element"},
        {"empty plist", "<plist></plist>", "empty"},
        {"two values", "<plist><true/><false/></plist>", "more than one"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "without a value"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>", "<key>"},
        {"unknown element", "<plist><set/></plist>", "unknown element"},
        {"text in dict", "<plist><dict>words</dict></plist>", "unexpected text"},
        {"element in string", "<plist><string>a<b/></string></plist>", "unexpected element"},
        {"bad integer", "<plist><integer>12a</integer></plist>", "integer"},
        {"integer overflow", "<plist><integer>18446744073709551616</integer></plist>", "integer"},
        {"negative overflow", "<plist><integer>-9223372036854775809</integer></plist>", "integer"},
        {"empty integer", "<plist><integer/></plist>", "integer"},
        {"bad real", "<plist><real>1,5</real></plist>", "real"},
        {"bad base64", "<plist><data>@@@@</data></plist>", "Base64"},
        {"bad date", "<plist><date>2009-02-30T00:00:00Z</date></plist>", "date"},
        {"text in true", "<plist><true>yes</true></plist>", "not empty"},
        {"unclosed", "<plist><array><string>a</string></plist>", "XML"},
        {"after plist", "<plist><true/></plist><plist/>", "XML"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>",
         "entities"},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
         "<plist><string>&b;</string></plist>",
         "entities"},
        {"undeclared entity", "<plist><string>&nope;</string></plist>", "XML"},
        {"XML nested too deeply", deepXml, "nested too deeply"},
        // binary
        {"binary too short", "bplist00", "too short"},
        {"binary other version", "bplist15" + QByteArray(40, '\0'), "version"},
        {"no objects", binaryPlist({}), "binary"},
        {"top object outside", binaryPlist({"\x08"}, 1), "top object"},
        {"offset size 0", binaryPlist({"\x08"}, 0, 1, 0), "offset size"},
        {"reference size 9", binaryPlist({"\x08"}, 0, 9, 1), "reference size"},
        {"null object", binaryPlist({QByteArray(1, '\0')}), "unsupported"},
        {"uid object", binaryPlist({"\x80\x01"}), "unsupported"},
        {"set object", binaryPlist({"\xC0"}), "unsupported"},
        {"cycle", binaryPlist({QByteArray::fromHex("a100")}), "cycle"},
        {"indirect cycle", binaryPlist({QByteArray::fromHex("a101"), QByteArray::fromHex("a100")}), "cycle"},
        {"reference outside table", binaryPlist({"\xA1\x05"}), "outside the object table"},
        {"string past the table", binaryPlist({"\x5Fx"}), "count"},
        {"long count past the end", binaryPlist({"\x4F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"}), "outside"},
        {"data past the end", binaryPlist({"\x45\x01\x02"}), "outside"},
        {"array refs past the end", binaryPlist({"\xAE"}), "outside"},
        {"dictionary with number key", binaryPlist({"\xD1\x01\x01", "\x10\x05"}), "not a string"},
        {"bad integer size", binaryPlist({QByteArray::fromHex("1500")}), "integer size"},
        {"wide integer", binaryPlist({"\x14" + QByteArray::fromHex("0000000000000001ffffffffffffffff")}), "wider"},
        {"bad real size", binaryPlist({QByteArray::fromHex("210000")}), "real size"},
        {"nan date", binaryPlist({"\x33" + QByteArray::fromHex("7ff8000000000000")}), "date"},
        {"binary nested too deeply", binaryPlist(chain, 0, 2, 2), "nested too deeply"},
        {"binary expands too far", binaryPlist(doubling), "too large"},
        // old-style text
        {"empty text", "", "empty"},
        {"only a comment", "/* nothing */", "empty"},
        {"unterminated comment", "( a /* b", "comment"},
        {"unterminated string", "\"abc", "unterminated string"},
        {"unterminated dictionary", "{ a = b;", "unterminated dictionary"},
        {"missing semicolon", "{ a = b }", "';'"},
        {"missing equals", "{ a b; }", "'='"},
        {"missing key", "{ = b; }", "unexpected character"},
        {"unterminated array", "( a, b", "unterminated array"},
        {"empty element", "( a,, b )", "unexpected character"},
        {"bad data", "<0g>", "bad character in data"},
        {"odd data", "<012>", "odd number"},
        {"garbage after", "a b", "after the value"},
        {"stray character", "#", "unexpected character"},
        {"empty \\U", "\"\\Uzz\"", "hex digits"},
        {"invalid UTF-8", "\"\xC3\x28\"", "UTF-8"},
        {"text nested too deeply", deepText, "nested too deeply"},
    };
    for (const Row &row : rows) {
        QString error;
        // The format is worked out from the input, so a row must start with bytes that lead to the
        // reader it is meant for; <0g> goes to the text reader despite its angle bracket.
        const QVariant value = PropertyList::read(row.input, &error);
        EXPECT_FALSE(value.isValid()) << row.what << " gave " << describe(value).toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << row.what << ": \"" << error.toStdString() << "\"";
    }
}

TEST(PropertyList, EveryTruncationOfAValidInputIsRefusedCleanly)
{
    // A cut-short file must never pass for a shorter value.
    // (Only the final line feed may go.)
    const QByteArray xml = PropertyList::writeXml(sampleValue());
    // Stops two short of the full length, because the text without its final line feed is still
    // complete.
    for (qsizetype n = 0; n < xml.size() - 1; ++n) {
        QString error;
        EXPECT_FALSE(PropertyList::readXml(xml.left(n), &error).isValid()) << n;
        EXPECT_FALSE(error.isEmpty());
    }
    // A dictionary whose key references are 1 and 2 and whose value references are 3 and 4. Object
    // 3 is an array holding object 4 again, and object 4 is a date, so sharing is covered as well.
    const QByteArray binary = binaryPlist({"\xD2\x01\x02\x03\x04", "\x51k", "\x52k2", "\xA1\x04", "\x33" + QByteArray(8, '\x01')});
    // Without this check the loop below would pass even if the full input were refused for a
    // mistake in its layout.
    ASSERT_TRUE(PropertyList::readBinary(binary).isValid());
    // Every length is tried here, with no exception at the end: the trailer is found from the end
    // of the data, so losing even one byte shifts all its fields.
    for (qsizetype n = 0; n < binary.size(); ++n) {
        QString error;
        EXPECT_FALSE(PropertyList::readBinary(binary.left(n), &error).isValid()) << n;
        EXPECT_FALSE(error.isEmpty());
    }
    // The string has a space, so it is written in quotes and the cuts also fall inside a quoted
    // string.
    const QByteArray text = PropertyList::writeOpenStep(QVariantMap{{QStringLiteral("k"), QVariantList{QStringLiteral("a b")}}});
    for (qsizetype n = 0; n < text.size() - 1; ++n)
        EXPECT_FALSE(PropertyList::readOpenStep(text.left(n)).isValid()) << n;
}

TEST(PropertyList, BinaryReaderTakesSharedObjectsAndWideReferences)
{
    // One string shared by both slots of an array, with 2-byte references
    // and offsets.
    const QByteArray bytes = binaryPlist({QByteArray("\xA2\x00\x01\x00\x01", 5), QByteArray::fromHex("6100e9")}, 0, 2, 2);
    // Both references are 00 01, so the one string object fills both slots; being shared is not a
    // cycle. The string is stored as big-endian UTF-16, where 00e9 is é.
    QString error;
    EXPECT_EQ(PropertyList::readBinary(bytes, &error), QVariant(QVariantList{QStringLiteral("é"), QStringLiteral("é")}))
        << error.toStdString();
    // A 4-byte real and a 16-byte negative integer.
    const QByteArray numbers = binaryPlist(
        {"\xA2\x01\x02", "\x22" + QByteArray::fromHex("3fc00000"), "\x14" + QByteArray::fromHex("fffffffffffffffffffffffffffffffe")});
    // 3fc00000 is the 4-byte form of 1.5. The 16-byte integer is accepted because its upper half
    // only repeats the sign, so -2 fits in 64 bits; one whose upper half holds real digits is
    // refused as wider.
    EXPECT_EQ(PropertyList::readBinary(numbers), QVariant(QVariantList{1.5, qlonglong(-2)}));
}

TEST(PropertyList, FormatIsToldByTheFirstBytes)
{
    EXPECT_EQ(PropertyList::detectFormat("bplist00"), PropertyList::Format::Binary);
    // White space before the first mark is skipped when telling the format.
    EXPECT_EQ(PropertyList::detectFormat("  \n<?xml version"), PropertyList::Format::Xml);
    EXPECT_EQ(PropertyList::detectFormat("<!DOCTYPE plist>"), PropertyList::Format::Xml);
    EXPECT_EQ(PropertyList::detectFormat("<plist>"), PropertyList::Format::Xml);
    // Data in old-style text also opens with an angle bracket, so the character after it has to
    // decide between this and XML.
    EXPECT_EQ(PropertyList::detectFormat("<0a0b>"), PropertyList::Format::OpenStep);
    EXPECT_EQ(PropertyList::detectFormat("{ a = b; }"), PropertyList::Format::OpenStep);
}

TEST(PropertyList, CommittedSamplesRead)
{
    // The two files hold the same value in two formats and must pass the same checks.
    for (const char *name : {"plist/sample.xml", "plist/sample.bplist"}) {
        QString error;
        // If reading fails, toMap() gives an empty map, so the checks below fail one by one with
        // the file's name instead of crashing.
        const QVariantMap map = PropertyList::read(TestSupport::readFile(TestSupport::fixturePath(QString::fromLatin1(name))), &error).toMap();
        EXPECT_TRUE(error.isEmpty()) << name << ": " << error.toStdString();
        EXPECT_EQ(map.value(QStringLiteral("name")), QVariant(QStringLiteral("Grüße – 字"))) << name;
        EXPECT_EQ(map.value(QStringLiteral("huge")), QVariant(std::numeric_limits<qulonglong>::max())) << name;
        EXPECT_EQ(map.value(QStringLiteral("shared")).toList().size(), 3) << name;
        EXPECT_EQ(map.value(QStringLiteral("when")).toDateTime(), QDateTime(QDate(2009, 2, 13), QTime(23, 31, 30), Qt::UTC));
    }
    QString error;
    const QVariantMap text = PropertyList::read(TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("plist/sample.txt"))), &error).toMap();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(text.value(QStringLiteral("Text")), QVariant(QStringLiteral("café A\n")));
    EXPECT_EQ(text.value(QStringLiteral("FillColor")), QVariant(QByteArray("GNSA\x01")));
    EXPECT_EQ(text.value(QStringLiteral("List")).toList().size(), 5);
}

// Found by fuzzing: a string of slashes was written unquoted, and its
// leading "//" was then read back as the start of a comment.
TEST(PropertyList, AStringStartingWithTwoSlashesIsQuoted)
{
    // The file reads as a string of ten slashes; the ASSERT makes sure of that before the writer
    // is tried on it.
    const QByteArray input =
        TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("plist/regressions/text-leading-slashes-read-as-comment.txt")));
    const QVariant value = PropertyList::readOpenStep(input);
    ASSERT_EQ(value, QVariant(QStringLiteral("//////////")));
    EXPECT_EQ(PropertyList::writeOpenStep(value), QByteArray("\"//////////\"\n"));
    EXPECT_EQ(PropertyList::readOpenStep(PropertyList::writeOpenStep(value)), value);
    // Two slashes further inside a word do not call for quotes; only leading ones would be taken
    // for a comment.
    EXPECT_EQ(PropertyList::writeOpenStep(QStringLiteral("a//b")), QByteArray("a//b\n"));
}

// Every input kept under plist/regressions (each once broke a reader) is
// read by every reader again, with the checks the fuzz targets make.
TEST(PropertyList, KeptFuzzFindingsReadCleanly)
{
    // The folder is listed at run time, so a new input is covered as soon as its file is added.
    const QDir folder(TestSupport::fixturePath(QStringLiteral("plist/regressions")));
    const QStringList names = folder.entryList(QDir::Files);
    // An empty or missing folder would otherwise let the test pass without reading anything.
    EXPECT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        const QByteArray input = TestSupport::readFile(folder.filePath(name));
        const QVariant xml = PropertyList::readXml(input);
        // Each input goes to all three readers whatever its format, and being refused is a fine
        // outcome. If a value is accepted and can be written, writing, reading and writing again
        // must give the same bytes.
        if (xml.isValid() && !PropertyList::writeXml(xml).isEmpty())
            EXPECT_EQ(PropertyList::writeXml(PropertyList::readXml(PropertyList::writeXml(xml))), PropertyList::writeXml(xml))
                << name.toStdString();
        const QVariant binary = PropertyList::readBinary(input);
        // Here the XML only has to be readable again; it is not compared with the value that came
        // from the binary reader.
        if (binary.isValid() && !PropertyList::writeXml(binary).isEmpty())
            EXPECT_TRUE(PropertyList::readXml(PropertyList::writeXml(binary)).isValid()) << name.toStdString();
        const QVariant text = PropertyList::readOpenStep(input);
        // There is no exception for values the writer refuses: it would return no bytes, reading
        // those gives an invalid value, and the comparison fails. So whatever the text reader
        // accepts, the text writer must be able to write.
        if (text.isValid())
            EXPECT_EQ(PropertyList::readOpenStep(PropertyList::writeOpenStep(text)), text) << name.toStdString();
    }
}
