#pragma once

#include "GNFaceLineMetrics.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <memory>

class GNDrawerFont;
class QPainter;

// Draws the names of the font list's rows as the list shows them: on the
// main thread from a catalog font, or on workers straight from the font's
// file. A worker reads the file's faces as activation reads them, without
// activating it, and draws with faces of its own (its standard face too),
// so nothing it touches is the main thread's; both draw with drawName. A
// file a worker cannot take as an ordinary font (unreadable, faulty,
// symbol-encoded, without a family name) is left to the main thread, which
// draws it as a catalog font.
//
// A row's image is as tall as the face it is drawn in needs (the list's
// row height for those metrics), its name on that face's baseline, so a
// row's height is known once its name is drawn and never before.
//
// The rows a paint is about to show are drawn at once (drawNow), by the
// workers and the calling thread together. The rows around them are drawn
// ahead by the workers (request): those requests wait in a queue of at most
// kMostQueued rows, the oldest dropped first; a request whose row is no
// longer wanted when a worker is free for it is dropped too.
class GNFontListNameRenderer : public QObject
{
    Q_OBJECT
public:
    // How a row's name looks.
    struct Look
    {
        // The name column's width.
        int width = 0;
        qreal ratio = 1;
        int fontSize = 0;
        QColor color;
        // In the font's own face, else in the standard face.
        bool actualFace = true;
        bool allCaps = false;
        // The font's one name, as the search knows it: the name drawn in the
        // standard face.
        QString plainName;
    };

    // What a worker draws a row from: the font's file, the look, and the
    // bytes of the main thread's standard and default faces, which it makes
    // faces of its own from.
    struct Request
    {
        QString key;
        QString path;
        Look look;
        QByteArray standardFace;
        QByteArray defaultFace;
    };

    // What a name drawn is: its image (as tall as its row), the metrics of
    // the face it was drawn in, and whether a worker could draw it (a file
    // it cannot take is the main thread's to draw).
    struct Drawn
    {
        QImage image;
        GNFaceLineMetrics metrics;
        bool drawn = false;
    };

    static constexpr int kMostQueued = 256;
    static constexpr int kWorkers = 2;

    explicit GNFontListNameRenderer(QObject *parent = nullptr);
    ~GNFontListNameRenderer() override;

    // The name of face 0 of the font (without one, the plain name in the
    // standard face) drawn into an image of the column's width, the pixel
    // ratio and the height of a row for the face it is drawn in; metrics
    // are that face's. Safe on any thread for a font of that thread's own,
    // whose faces are its own.
    static QImage drawName(const std::shared_ptr<GNDrawerFont> &font, const Look &look, GNFaceLineMetrics *metrics);

    // Draws the requests now, on the workers and the calling thread
    // together, and answers what each gave, in order; nothing is signalled.
    // Requests queued ahead wait until these are drawn.
    QList<Drawn> drawNow(const QList<Request> &requests);

    // Queues the request unless its key is queued or being drawn already;
    // wanted tells, when a worker is free for it, whether its row still
    // shows.
    void request(const Request &request, std::function<bool()> wanted);
    // Drops every request not started; the names being drawn are not
    // reported.
    void clear();
    bool isIdle() const { return mQueue.empty() && mActive == 0; }
    // The names drawn by the workers so far.
    int drawnCount() const { return mDrawnCount; }

Q_SIGNALS:
    // A requested name is drawn; drawn false: the worker left it to the main
    // thread.
    void nameDrawn(const QString &key, const QImage &image, const GNFaceLineMetrics &metrics, bool drawn);
    // A request was dropped before a worker took it.
    void requestDropped(const QString &key);
    // Nothing is queued or being drawn.
    void idle();

private:
    struct Queued
    {
        Request request;
        std::function<bool()> wanted;
    };
    static Drawn drawFromFile(const Request &request);
    void startNext();
    void finished(const QString &key, quint64 generation, const Drawn &drawn);

    QThreadPool mPool;
    std::deque<Queued> mQueue;
    // The keys of this generation queued or being drawn.
    QSet<QString> mQueuedKeys;
    QSet<QString> mRunningKeys;
    int mActive = 0;
    quint64 mGeneration = 0;
    int mDrawnCount = 0;
};
