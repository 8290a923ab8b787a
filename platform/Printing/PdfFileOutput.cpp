#include "platform/Printing/PdfFileOutput.h"

#include "platform/Files/AtomicFileWriter.h"
#include "platform/Printing/PrintScratchFolder.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

PdfFileOutput::PdfFileOutput(QPrinter &printer) : mPrinter(printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    mTarget = printer.outputFileName();
    // In the print's scratch folder, which a run killed part way leaves for
    // the next start to remove.
    const QString scratch = PrintScratchFolder::path();
    mFolder = scratch.isEmpty() ? std::make_unique<QTemporaryDir>()
                                : std::make_unique<QTemporaryDir>(scratch + QStringLiteral("/pdf-XXXXXX"));
    printer.setOutputFileName(mFolder->isValid() ? mFolder->filePath(QStringLiteral("print.pdf")) : QString());
}

PdfFileOutput::~PdfFileOutput()
{
    if (printsToFile())
        mPrinter.setOutputFileName(mTarget);
}

bool PdfFileOutput::finish(QString *error)
{
    if (!printsToFile())
        return true;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("The PDF file \"%1\" could not be written: %2").arg(mTarget, reason);
        return false;
    };
    if (!mFolder->isValid())
        return fail(QStringLiteral("no temporary folder could be made (%1)").arg(mFolder->errorString()));
    QFile file(mPrinter.outputFileName());
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    // A PDF ends with its end-of-file marker; one cut off on the way (a
    // full temporary folder) has none.
    if (file.error() != QFileDevice::NoError || !bytes.trimmed().endsWith("%%EOF"))
        return fail(QStringLiteral("the printed document is incomplete"));
    QString reason;
    if (!AtomicFileWriter::write(mTarget, bytes, &reason))
        return fail(reason);
    return true;
}
