/*
 * Holds the Base64 encoder and decoders to fixed strings, to the openssl tool and to each other.
 * The test data comes from a formula, so expected strings stay the same from run to run. Encoded
 * text is also sent through an XML document, using the helpers that add and find elements, because
 * line feeds and indentation there must not change the bytes. The last test ties the decoders
 * together: decodeWellFormed may refuse a text, but where it accepts one it must agree with
 * decodeThroughFilter.
 */
#include "core/Misc/Base64.h"
#include "core/Misc/XMLValueHelpers.h"
#include "TestSupport.h"

#include <QDomDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
QByteArray bytesOfLength(int n)
{
    QByteArray data(n, Qt::Uninitialized);
    // As 37 is odd, the values run through all 256 bytes before they repeat. The first three are
    // 11, 48 and 85, which encode to "CzBV".
    for (int i = 0; i < n; ++i)
        data[i] = char((i * 37 + 11) & 0xFF);
    return data;
}

// openssl base64 run on the data: the outside reference.
QString opensslEncode(const QByteArray &data)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("base64")});
    p.write(data);
    // Gives openssl its end of input; without it the tool would keep waiting for data and
    // waitForFinished would run to its time limit.
    p.closeWriteChannel();
    p.waitForFinished(TestSupport::kHangMsecs);
    return QString::fromLatin1(p.readAllStandardOutput());
}
} // namespace

TEST(Base64, LineLayoutAtTheBoundaries)
{
    struct Case { int length; QString withNewlines; QString without; };
    // The last line ends in a line feed too, but empty data gives an empty string and not a lone
    // line feed.
    const Case cases[] = {
        {0, QString(), QString()},
        {3, QStringLiteral("CzBV\n"), QStringLiteral("CzBV")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Base64::encodeBase64(bytesOfLength(c.length)), c.withNewlines);
        EXPECT_EQ(Base64::encodeBase64WithNewlines(bytesOfLength(c.length), false), c.without);
    }
    // 48 bytes are 16 groups of three and fill one line of 64 characters, 65 with its line feed.
    // One byte more opens a second line, while the first line feed stays at index 64.
    const QString one = Base64::encodeBase64(bytesOfLength(48));
    EXPECT_EQ(one.size(), 65);
    EXPECT_EQ(one.count(QLatin1Char('\n')), 1);
    const QString two = Base64::encodeBase64(bytesOfLength(49));
    EXPECT_EQ(two.count(QLatin1Char('\n')), 2);
    EXPECT_EQ(two.indexOf(QLatin1Char('\n')), 64);
}

TEST(Base64, MatchesOpensslAndDecodesWithAndWithoutFinalNewline)
{
    if (!TestSupport::haveTool(QStringLiteral("openssl")))
        GTEST_FAIL() << "openssl not installed (scripts/install-deps.sh installs it)";
    // The lengths cover each form of padding, with none for 48, one "=" for 47 and two for 49, and
    // these three also lie on both sides of a full line.
    for (int n : {1, 2, 47, 48, 49, 100, 1000, 5000}) {
        const QByteArray data = bytesOfLength(n);
        const QString encoded = Base64::encodeBase64(data);
        EXPECT_EQ(encoded, opensslEncode(data)) << n;
        EXPECT_EQ(Base64::decodeBase64(encoded), data) << n;
        EXPECT_EQ(Base64::decodeBase64(encoded.chopped(1)), data) << "without final newline, " << n;
        const QString flat = Base64::encodeBase64WithNewlines(data, false);
        EXPECT_FALSE(flat.contains(QLatin1Char('\n')));
        EXPECT_EQ(Base64::decodeBase64WithNewlines(flat, false), data) << n;
    }
}

TEST(Base64, SurvivesAPrettyPrintedXmlDocument)
{
    // 300 bytes make seven lines, six of 48 bytes and one of 12, so the element's text has inner
    // line feeds to keep.
    const QByteArray data = bytesOfLength(300);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("GNFontListing"));
    doc.appendChild(root);
    QDomElement font = doc.createElement(QStringLiteral("GNFont"));
    root.appendChild(font);
    addStringValueToXMLElement(font, QStringLiteral("GNFontAlias"), Base64::encodeBase64(data));
    const QString text = doc.toString(4);

    QDomDocument back;
    ASSERT_TRUE(back.setContent(text));
    const QString stored = childNamed(back.documentElement().firstChild(), QStringLiteral("GNFontAlias")).toElement().text();
    EXPECT_EQ(Base64::decodeBase64(stored), data);
    // A hand edit that indents the lines and drops the last line feed.
    QString edited = stored.trimmed();
    edited.replace(QLatin1Char('\n'), QStringLiteral("\n        "));
    EXPECT_EQ(Base64::decodeBase64(edited), data);
}

TEST(Base64, BadTextGivesShortDataNotACrash)
{
    EXPECT_TRUE(Base64::decodeBase64(QStringLiteral("!!!!\n")).isEmpty());
    EXPECT_TRUE(Base64::decodeBase64(QString()).isEmpty());
    EXPECT_TRUE(Base64::decodeBase64WithNewlines(QStringLiteral("\xe9\xe9"), false).size() <= 1);
    // The noise differs between runs, and Latin-1 turns each byte into one character, so values
    // above 127 reach the decoder too. Nothing is compared; the call just has to return.
    QByteArray noise(4096, Qt::Uninitialized);
    for (auto &c : noise)
        c = char(QRandomGenerator::global()->bounded(256));
    Base64::decodeBase64(QString::fromLatin1(noise));
}

TEST(XMLValueHelpers, ChildNamedAndValueElements)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("root"));
    doc.appendChild(root);
    // Two elements share the name "a": adding appends and does not replace, and childNamed gives
    // the first match. Names are matched with case, so "A" finds nothing.
    addStringValueToXMLElement(root, QStringLiteral("a"), QStringLiteral("first"));
    addNSIntegerValueToXMLElement(root, QStringLiteral("a"), -42);
    addNSUIntegerValueToXMLElement(root, QStringLiteral("b"), 7);
    addStringValueToXMLElement(root, QStringLiteral("empty"), QString());
    addStringValueToXMLElement(QDomElement(), QStringLiteral("ignored"), QStringLiteral("x"));

    EXPECT_EQ(childNamed(root, QStringLiteral("a")).toElement().text(), QStringLiteral("first"));
    EXPECT_EQ(childNamed(root, QStringLiteral("a")).nextSibling().toElement().text(), QStringLiteral("-42"));
    EXPECT_EQ(childNamed(root, QStringLiteral("b")).toElement().text(), QStringLiteral("7"));
    EXPECT_FALSE(childNamed(root, QStringLiteral("empty")).hasChildNodes());
    EXPECT_TRUE(childNamed(root, QStringLiteral("A")).isNull());
}

// The one-pass decoder takes well-formed text only and must give what the
// filter gives for it; everything else is the filter's.
TEST(Base64, OnePassDecodingAgreesWithTheFilter)
{
    QStringList texts;
    for (int n : {0, 1, 2, 3, 47, 48, 49, 300, 5000}) {
        const QByteArray data = bytesOfLength(n);
        const QString lines = Base64::encodeBase64(data);
        // For n = 0 the encoded text is empty, and chopped() must not be asked to remove more
        // characters than there are.
        texts << lines << lines.chopped(qMin<qsizetype>(1, lines.size())) << Base64::encodeBase64WithNewlines(data, false);
        QString indented = lines;
        texts << indented.replace(QLatin1Char('\n'), QStringLiteral("\r\n        "));
    }
    // In "QR==" the R carries bits beyond the single byte it helps to form, where an encoder would
    // write "QQ==". These texts may be accepted or refused; only an accepted result is compared.
    texts << QStringLiteral("QR==") << QStringLiteral("QUI=") << QStringLiteral("QUJD\n\nREVG\n") << QStringLiteral(" QUJD \n");
    // Not well formed: each must be left to the filter.
    const QStringList refused = {QStringLiteral("QUJ"), QStringLiteral("QU=D"), QStringLiteral("Q==="),
                                 QStringLiteral("QUI=\nQUJD\n"), QStringLiteral("QU JD"), QStringLiteral("!!!!\n"),
                                 QStringLiteral("QUJD\u00e9QUJD"), QString(68, QLatin1Char('A')),
                                 QStringLiteral("QUJD-"), QStringLiteral("QUJD\tQUJD")};
    // Among the faults are an incomplete group, padding before data and a space inside a line. The
    // 68 letters are 17 whole groups, so what rules them out is the line being longer than 64.
    for (const QString &text : refused) {
        EXPECT_FALSE(Base64::decodeWellFormed(text, true).has_value()) << text.toStdString();
        EXPECT_FALSE(Base64::decodeWellFormed(QByteArrayView(text.toUtf8()), true).has_value()) << text.toStdString();
    }
    // A fixed seed makes a failing text come up again in the next run.
    QRandomGenerator random(24);
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \n";
    for (int i = 0; i < 2000; ++i) {
        QString text;
        const int length = int(random.bounded(40));
        for (int k = 0; k < length; ++k)
            text += QLatin1Char(alphabet[random.bounded(int(sizeof alphabet - 1))]);
        texts << text;
    }
    for (const QString &text : std::as_const(texts)) {
        for (bool withNewlines : {true, false}) {
            // A refusal passes here, so the loop at the end makes sure that plain encoder output
            // is accepted and the comparison does take place.
            if (const auto decoded = Base64::decodeWellFormed(text, withNewlines)) {
                EXPECT_EQ(*decoded, Base64::decodeThroughFilter(text, withNewlines))
                    << text.toStdString() << " " << withNewlines;
            }
            // Text in UTF-8 (as the catalog reader has it) goes the same way.
            const QByteArray utf8 = text.toUtf8();
            // Whole optionals are compared, so both overloads must also refuse the same texts.
            EXPECT_EQ(Base64::decodeWellFormed(QByteArrayView(utf8), withNewlines),
                      Base64::decodeWellFormed(text, withNewlines))
                << text.toStdString();
        }
        EXPECT_EQ(Base64::decodeBase64Utf8(text.toUtf8()), Base64::decodeBase64(text)) << text.toStdString();
    }
    // The accented letter takes two bytes in UTF-8 but one character in a QString, and both ways
    // must still give the same bytes.
    for (const QString &text : refused)
        EXPECT_EQ(Base64::decodeBase64Utf8(text.toUtf8()), Base64::decodeBase64(text)) << text.toStdString();
    for (int n : {1, 48, 5000})
        EXPECT_TRUE(Base64::decodeWellFormed(Base64::encodeBase64(bytesOfLength(n)), true).has_value());
}
