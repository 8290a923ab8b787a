#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

class GNPdfPictureDocument;

// Reads PDF pictures. The library that does it (poppler) and the dozen it
// needs in turn live in a module (gn_pdfpictures) that only the PDF picture
// helper loads (see GNPdfPictureProcess), from the folder "modules" beside
// the helper itself: the programs never load poppler, so nothing a PDF
// holds can hang, exhaust or crash them.
//
// The module gives one of these from its entry point, kEntryPoint, called
// with kInterfaceVersion (it gives none for another version). A function
// added here raises kInterfaceVersion.
class GNPdfPictureBackend
{
public:
    static constexpr int kInterfaceVersion = 2;
    static constexpr const char *kEntryPoint = "gn_pdf_picture_backend";
    // The module's file name, without the platform's prefix and suffix.
    static constexpr const char *kModuleName = "gn_pdfpictures";

    enum class OpenProblem { None, Damaged, Locked, NoPage };

    // What the images a PDF declares come to, counted without decoding any
    // (see declaredImages).
    struct ImageCount
    {
        // The pixels declared, up to just past the limit.
        qint64 pixels = 0;
        // An image gives no width or height, or an absurd one.
        bool sizeless = false;
        // The streams read would decompress to more than kMaxContentBytes.
        bool pastContentBytes = false;
        // Whether the file could be read at all.
        bool readable = true;
    };
    // What the streams read for inline images may decompress to, together.
    static constexpr qint64 kMaxContentBytes = 64LL * 1024 * 1024;

    virtual ~GNPdfPictureBackend() = default;

    // Opens the PDF's first page; null, with why in problem, when there is
    // none to draw.
    virtual std::unique_ptr<GNPdfPictureDocument> open(const QByteArray &data, OpenProblem *problem) = 0;
    // Counts the pixels of the images the PDF declares, stopping once past
    // limit: drawing a page, even to count its operations, decodes every
    // image it shows whole.
    virtual ImageCount declaredImages(const QByteArray &data, qint64 limit) = 0;

    // The backend, its module loaded on first use; null, with the reason in
    // error, when the module cannot be loaded. Thread-safe.
    static GNPdfPictureBackend *loaded(QString *error);
    // Whether the program is ending past the point where the module's
    // libraries may already have torn down their own state: a document
    // still held then is not freed (the system takes it back).
    static bool exiting();
    // Looks for the module in folder alone from now on; an empty folder
    // restores the helper's own.
    static void useModuleFolder(const QString &folder);
};
