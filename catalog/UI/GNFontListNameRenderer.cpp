#include "GNFontListNameRenderer.h"

#include "GNFontListTable.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameUser.h"
#include "core/Misc/GNDrawerFont.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FontActivation.h"
#include "platform/Fonts/FontResolver.h"
#include "platform/Foundation/PlatformException.h"

#include <QMutex>
#include <QPainter>
#include <QWaitCondition>

#include <atomic>

namespace {
// Face 0 of a font file as activation would read it, for a worker: an
// ordinary face (readable, named, not symbol-encoded), answering as the
// catalog's font answers once the file is active. Its face is made for it
// alone.
class FileFaceFont : public GNDrawerFont
{
public:
    explicit FileFaceFont(FontActivation::FaceInfo face) : mFace(std::move(face)) {}

    static bool canStandFor(const FontActivation::FaceInfo &face)
    {
        return face.nameError == FontActivation::NoError && !face.symbolEncoded && face.bytes
            && !face.familyName.isEmpty();
    }

    QString postscriptName(int faceIndex) override { return faceIndex == 0 ? mFace.postscriptName : QString(); }
    QString familyName() override { return mFace.familyName; }
    // The name line the list draws shows neither style nor kind.
    QString fontStyle(int) override { return QString(); }
    QString fontKind() override { return QString(); }
    int faceStatus(int faceIndex) override { return faceIndex == 0 ? 0 : -1; }
    QString faceStatusDescription(int) override { return QString(); }
    unsigned fontEncoding() override { return GNFont::MacRomanEncoding; }
    std::shared_ptr<FaceRenderer> faceRenderer(int faceIndex) override
    {
        if (faceIndex != 0)
            return nullptr;
        if (!mRendererMade) {
            mRendererMade = true;
            mRenderer = FaceRenderer::fromDataUnshared(mFace.data(), mFace.indexInData);
        }
        return mRenderer;
    }

private:
    FontActivation::FaceInfo mFace;
    bool mRendererMade = false;
    std::shared_ptr<FaceRenderer> mRenderer;
};

// A worker's own face made from the main thread's bytes, kept while the
// same bytes come.
std::shared_ptr<FaceRenderer> ownFace(const QByteArray &bytes, QByteArray &keptBytes,
                                      std::shared_ptr<FaceRenderer> &kept)
{
    if (bytes.constData() != keptBytes.constData() || bytes.size() != keptBytes.size()) {
        keptBytes = bytes;
        kept = bytes.isEmpty() ? nullptr : FaceRenderer::fromDataUnshared(bytes, 0);
    }
    return kept;
}
} // namespace

GNFontListNameRenderer::GNFontListNameRenderer(QObject *parent) : QObject(parent)
{
    mPool.setMaxThreadCount(kWorkers);
}

GNFontListNameRenderer::~GNFontListNameRenderer()
{
    mPool.clear();
    mPool.waitForDone();
}

namespace {
QImage blankRow(const GNFontListNameRenderer::Look &look, int height)
{
    QImage image(QSize(qMax(1, look.width), qMax(1, height)) * look.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(look.ratio);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

QImage GNFontListNameRenderer::drawName(const std::shared_ptr<GNDrawerFont> &font, const Look &look,
                                        GNFaceLineMetrics *metrics)
{
    const GNSizedFont standard = GNTextDrawing::standardFont(look.fontSize);
    GNFaceLineMetrics measured = GNFaceLineMetrics::of(standard);
    QImage image;
    try {
        // A font that cannot be made active has no face: it is drawn as a
        // faulty one, its status in red.
        const bool faulty = font && font->faceStatus(0) != 0;
        const bool actualFace = look.actualFace && font;
        GNDrawFontNameUser drawer;
        // In the face itself, which draws a name it cannot spell in
        // Helvetica.
        if (actualFace) {
            drawer.setGNFont(font, false, 0);
            drawer.setFamilyNameSize(look.fontSize);
        } else {
            // The font's one name, as the search and the set tree know it.
            drawer.setFontName(GNTextDrawing::StandardFaceName);
            drawer.setFontSize(look.fontSize);
            drawer.setFontNameContentString(look.plainName);
        }
        // The face the name is really drawn in makes the row's height, and
        // the name stands on that face's baseline in it.
        GNSizedFont face;
        if (actualFace && !faulty)
            face = drawer.drawnFont();
        if (!face)
            face = standard;
        measured = GNFaceLineMetrics::of(face);
        const int height = GNFontListTable::rowHeightForMetrics(look.fontSize, measured);
        image = blankRow(look, height);
        const qreal ascent = face ? face.face->lineAbove(face.size) : 0;
        // Without the face, the name of a faulty font is red as it is in
        // its own (the drawer sets it so there).
        drawer.setForegroundColor(faulty ? QColor(Qt::red) : look.color);
        drawer.setAllCaps(look.allCaps);
        drawer.setVerticalJustification(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The line's top lies lineAbove above the baseline.
        const qreal top = GNFontListTable::baselineForMetrics(look.fontSize, measured) - ascent;
        drawer.draw(&painter, QRectF(6, top, look.width - 8, height - top));
    } catch (const PlatformException &) {
        // The name stays blank; the list goes on.
        image = blankRow(look, GNFontListTable::rowHeightForMetrics(look.fontSize, measured));
    }
    if (metrics)
        *metrics = measured;
    return image;
}

QList<GNFontListNameRenderer::Drawn> GNFontListNameRenderer::drawNow(const QList<Request> &requests)
{
    // The rows are shared out as they are taken: whoever is free takes the
    // next. A worker that comes to the batch once every row is taken has
    // nothing to do; the batch lives until the last one has let it go.
    struct Batch
    {
        QList<Request> requests;
        QList<Drawn> drawn;
        std::atomic<qsizetype> next{0};
        QMutex mutex;
        QWaitCondition done;
        qsizetype finished = 0;

        void work()
        {
            for (;;) {
                const qsizetype i = next.fetch_add(1);
                if (i >= requests.size())
                    return;
                Drawn result = drawFromFile(requests.at(i));
                const QMutexLocker locker(&mutex);
                drawn[i] = std::move(result);
                if (++finished == requests.size())
                    done.wakeAll();
            }
        }
    };
    if (requests.isEmpty())
        return {};
    const auto batch = std::make_shared<Batch>();
    batch->requests = requests;
    batch->drawn.resize(requests.size());
    const qsizetype helpers = qMin<qsizetype>(kWorkers, requests.size() - 1);
    // Before anything queued ahead.
    for (qsizetype i = 0; i < helpers; ++i)
        mPool.start([batch] { batch->work(); }, 1);
    batch->work();
    QMutexLocker locker(&batch->mutex);
    while (batch->finished < batch->requests.size())
        batch->done.wait(&batch->mutex);
    return batch->drawn;
}

GNFontListNameRenderer::Drawn GNFontListNameRenderer::drawFromFile(const Request &request)
{
    // The standard and default faces of this worker, made from the main
    // thread's bytes; the shared answers of the font resolver are not this
    // thread's to ask.
    thread_local QByteArray standardBytes, defaultBytes;
    thread_local std::shared_ptr<FaceRenderer> standard, fallback;
    const FontResolver::ThreadFaces faces({{GNTextDrawing::StandardFaceName,
                                            ownFace(request.standardFace, standardBytes, standard)}},
                                          ownFace(request.defaultFace, defaultBytes, fallback));
    Drawn drawn;
    const auto read = FontActivation::readFaces(request.path);
    if (!read || read->isEmpty() || !FileFaceFont::canStandFor(read->first()))
        return drawn;
    const auto font = std::make_shared<FileFaceFont>(read->first());
    drawn.image = drawName(font, request.look, &drawn.metrics);
    drawn.drawn = true;
    return drawn;
}

void GNFontListNameRenderer::request(const Request &request, std::function<bool()> wanted)
{
    if (mQueuedKeys.contains(request.key) || mRunningKeys.contains(request.key))
        return;
    mQueue.push_back(Queued{request, std::move(wanted)});
    mQueuedKeys.insert(request.key);
    while (mQueue.size() > size_t(kMostQueued)) {
        const QString key = mQueue.front().request.key;
        mQueue.pop_front();
        mQueuedKeys.remove(key);
        Q_EMIT requestDropped(key);
    }
    startNext();
    if (isIdle())
        Q_EMIT idle();
}

void GNFontListNameRenderer::clear()
{
    ++mGeneration;
    mQueue.clear();
    mQueuedKeys.clear();
    mRunningKeys.clear();
}

void GNFontListNameRenderer::startNext()
{
    while (mActive < kWorkers && !mQueue.empty()) {
        Queued next = std::move(mQueue.front());
        mQueue.pop_front();
        mQueuedKeys.remove(next.request.key);
        if (next.wanted && !next.wanted()) {
            Q_EMIT requestDropped(next.request.key);
            continue;
        }
        ++mActive;
        mRunningKeys.insert(next.request.key);
        mPool.start([this, request = std::move(next.request), generation = mGeneration] {
            const Drawn drawn = drawFromFile(request);
            QMetaObject::invokeMethod(
                this, [this, key = request.key, generation, drawn] { finished(key, generation, drawn); },
                Qt::QueuedConnection);
        });
    }
}

void GNFontListNameRenderer::finished(const QString &key, quint64 generation, const Drawn &drawn)
{
    --mActive;
    if (generation == mGeneration) {
        mRunningKeys.remove(key);
        if (drawn.drawn)
            ++mDrawnCount;
        Q_EMIT nameDrawn(key, drawn.image, drawn.metrics, drawn.drawn);
    }
    startNext();
    if (isIdle())
        Q_EMIT idle();
}
