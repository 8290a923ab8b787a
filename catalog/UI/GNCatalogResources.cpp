#include "catalog/UI/GNCatalogResources.h"

#include <QFile>

static void initializeCatalogImages()
{
    Q_INIT_RESOURCE(GNCatalogImages);
}

namespace GNCatalogResources {

void initialize()
{
    static const bool done = [] {
        initializeCatalogImages();
        return true;
    }();
    Q_UNUSED(done);
}

QIcon imageNamed(const QString &name)
{
    initialize();
    QString base = name;
    // Names may carry the type of the image they were first drawn as.
    if (base.endsWith(QLatin1String(".pdf")) || base.endsWith(QLatin1String(".png")))
        base.chop(4);
    const QString path = QStringLiteral(":/catalog/%1.png").arg(base);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace GNCatalogResources
