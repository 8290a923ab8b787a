#include "layout/Fields/GNPrintPagewrightAllCharactersAlphabet.h"

QString GNPrintPagewrightAllCharactersAlphabet::allCharactersText()
{
    // The characters the Option key gives on a US keyboard for a to z, 1 to
    // 0, then hyphen, equals, the brackets, quote, semicolon, slash, period
    // and comma.
    static const char16_t optionCharacters[] = {
        0x00E5, 0x222B, 0x00E7, 0x2202, 0x00B4, 0x0192, 0x00A9, 0x02D9, 0x02C6, 0x2206, 0x02DA, 0x00AC,
        0x00B5, 0x02DC, 0x00F8, 0x03C0, 0x0153, 0x00AE, 0x00DF, 0x2020, 0x00A8, 0x221A, 0x2211, 0x2248,
        0x00A5, 0x03A9, 0x00A1, 0x2122, 0x00A3, 0x00A2, 0x221E, 0x00A7, 0x00B6, 0x2022, 0x00AA, 0x00BA,
        0x2013, 0x2260, 0x2018, 0x201C, 0x00E6, 0x2026, 0x00F7, 0x2265, 0x2264};
    return defaultTextText() + QLatin1Char('\n')
        + QString::fromUtf16(optionCharacters, qsizetype(std::size(optionCharacters)));
}

void GNPrintPagewrightAllCharactersAlphabet::init()
{
    GNPrintPagewrightAlphabet::init();
    mTextText = allCharactersText();
    calculateSingleItemHeight();
}
