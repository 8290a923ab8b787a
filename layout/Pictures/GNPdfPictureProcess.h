#pragma once

#include "layout/Pictures/GNPdfPictureBackend.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Reads and draws PDF pictures in a helper process (glyphnest-pdf-picture,
// installed beside the PDF module it loads), never in the program: what a
// PDF costs cannot be known from its bytes (a tiling pattern, a shading, a
// mesh or a sampled function may cost anything), so each reading and each
// drawing runs under limits of its own that hold whatever the file holds:
//   - kHelperCpuSeconds of processor time (the same on a busy machine as
//     on an idle one, unlike the clock), generously more than an honest
//     picture needs. It counts the picture's own work only: the helper
//     counts from the moment its libraries are loaded and its input read,
//     and stops itself past the limit; what a start costs (a process, Qt
//     and poppler loaded, dearer on a busy machine) is charged to no
//     picture and no total. RLIMIT_CPU, a few seconds higher, ends a
//     helper that fails to stop (a helper serving picture after picture
//     raises it by each picture's limit as it goes, and this program ends
//     one whose picture took its limit and those seconds);
//   - kHelperMemoryBytes of address space (RLIMIT_AS);
//   - while a PictureTotal lives (one print, one export), the pictures
//     drawn meanwhile together get at most its processor time, so twenty
//     hostile pictures cost no more than one print may give them; an open
//     document's pictures drawn for the screen share a ScreenTotal alike.
//     kPictureTotalCpuSeconds is what a print may give the pictures' own
//     work, reading and drawing: more than honest layouts take together
//     (a hundred one-inch logos, twenty pages drawn whole, twelve
//     pictures of 200,000 strokes read and drawn at the paper's
//     resolution, which need about 21 seconds on an idle machine), and
//     little enough that a layout of twenty hostile pictures ends within
//     about half a minute of processor time, their helpers' starts
//     included. The screen needs far less (kScreenPictureTotalCpuSeconds):
//     it draws at the screen's resolution. Each picture of a print keeps a share of
//     the total until it is drawn (PictureTotal::shareAmong), so the order
//     of the fields does not decide which cheap picture is left out.
//     A helper's large blocks of memory are huge pages: the faults of fresh
//     small pages, which cost several times more on a busy machine than on
//     an idle one, made most of what an honest drawing's processor time
//     grew by when the machine was busy.
// The pictures read and drawn while a PictureTotal lives (a print's, an
// export's) are served one after another by one helper, its libraries
// loaded once, which frees each picture's document and pixels once it has
// answered; it ends with the total. The readings and drawings asked for in
// the background (checkLater, drawLater) are served alike, one at a time,
// by one helper for each open document (each ScreenTotal; those taking
// from none share one), kept while its requests remain and ended once
// none is left. Every other reading and drawing has a helper of its own.
// A drawing a limit stops, or that ends the helper any other way, is
// refused with why; the program goes on, a print's next picture served by
// a new helper. The limits are set in the child
// before it starts the helper (no shell). The clock never stands in for
// the processor time: a helper that computes, however slowly a busy
// machine lets it, is ended by its processor time alone. The clock ends
// one only for what it does not do: one that takes no processor time for
// kHelperIdleSeconds while this program is there to read its answer
// (blocked on its input or a file it reads that hangs, or stopped), or one
// still not done kHelperAnswerSeconds after it started (less the time it
// waited for a processor), far past any honest drawing on a starved
// machine. A helper held up writing its answer while this program was busy
// elsewhere, or waiting for a processor, is not idle. A helper ended from
// outside, by the system as memory ran short, or for not answering in time
// says nothing of the picture: it is named for what happened and not
// remembered as refused.
//
// Waiting for a drawing on paper (draw, check) keeps the program answering:
// the long work's pace (LongWork) is told every kPaceMilliseconds, and a
// print stopped meanwhile ends the helper. For the screen, drawLater hands
// the pixels to a callback when they arrive, one drawing of a document at a
// time, so the editor never waits.
class GNPdfPictureProcess
{
public:
    static constexpr int kHelperCpuSeconds = 8;
    static constexpr int kHelperIdleSeconds = 10;
    static constexpr int kHelperAnswerSeconds = 600;
    static constexpr int kPictureTotalCpuSeconds = 26;
    static constexpr int kScreenPictureTotalCpuSeconds = 20;
    static constexpr qint64 kHelperMemoryBytes = qint64(1) << 30;
    static constexpr int kPaceMilliseconds = 40;
    static constexpr const char *kHelperName = "glyphnest-pdf-picture";

    class ScreenTotal;
    // A helper serving picture after picture (a print's: PictureTotal).
    class Helper;

    enum class Outcome {
        // Read or drawn.
        Done,
        // Refused (damaged, locked, no page, stopped by a limit): see error.
        Refused,
        // The user stopped the work meanwhile: nothing is known of the
        // picture.
        Stopped,
    };
    struct Result
    {
        Outcome outcome = Outcome::Refused;
        // Why it was refused, for the user.
        QString error;
        // Refused for what it would cost (a limit stopped it).
        bool tooCostly = false;
        // Refused for what says nothing of the picture itself, so not to
        // be remembered as the picture's refusal: not drawn, as the
        // pictures drawn with it took all their total (PictureTotal), or
        // its helper ended for what became of it (helperEnded).
        bool pastTotal = false;
        // Refused as the helper was stopped from outside, was ended by the
        // system as memory ran short, or did not answer in time: the
        // picture may be asked for again (pastTotal is set too).
        bool helperEnded = false;
        // Read (check): the problem the PDF module found opening the page,
        // the page's size in points and its images.
        GNPdfPictureBackend::OpenProblem openProblem = GNPdfPictureBackend::OpenProblem::None;
        QSizeF pageSize;
        GNPdfPictureBackend::ImageCount images;
        // Drawn (draw): the page at the pixels asked for.
        QImage image;
        // The processor time the helper took, in milliseconds.
        qint64 cpuMilliseconds = 0;
    };

    // Opens the PDF's first page: its size and what its images declare
    // (counted up to just past imageLimit pixels).
    static Result check(const QByteArray &pdf, qint64 imageLimit);
    // Draws the first page at exactly pixels, waiting for it; picture
    // stands for it in the PictureTotal's shares (null for none).
    static Result draw(const QByteArray &pdf, const QSize &pixels, const void *picture = nullptr);
    // Draws the first page at pixels in the background; done is called
    // later, on this thread, with the result. Drawings asked for so wait
    // their turn, one of a document at a time. Needs the event loop (the editor's).
    // Asked for while a ScreenTotal::Scope lives, the drawing takes from
    // that total.
    static void drawLater(const QByteArray &pdf, const QSize &pixels, std::function<void(const Result &)> done);
    // How many drawings are waiting or running in the background.
    static int drawingsLater();
    // Ends the drawings asked for in the background that take from total
    // (a document's, as it closes): the one running has its helper ended
    // at once, never waited for, and each is answered, from the event
    // loop, as stopped.
    static void endDrawingsFor(const std::shared_ptr<ScreenTotal> &total);
    // Opens the PDF's first page as check() does, in the background: it is
    // read in its turn by the helper of its total's document and done is
    // called later, on this thread, with the result. Gives what names the
    // check for cancelCheck(). Needs the event loop (the editor's); away
    // from it the check is made now. Given a total (a showing's), the check
    // takes from it as a drawing for the screen does: one that would start
    // past it is refused as too costly, never sent to a helper.
    static quint64 checkLater(const QByteArray &pdf, qint64 imageLimit, std::function<void(const Result &)> done,
                              std::shared_ptr<ScreenTotal> total = {});
    // Forgets a check asked for with checkLater(), its done never called:
    // the helper reading it is ended at once, never waited for.
    static void cancelCheck(quint64 check);
    // How many helpers run now, and how many drawings (not readings) were
    // started so far.
    static int helpersRunning();
    static quint64 drawingsStarted();

    // The processor time, in seconds, that the pictures read and drawn
    // while one lives on this thread may take together
    // (kPictureTotalCpuSeconds, unless given; the last drawn passes it by no
    // more than its helper takes to stop); one past it is refused without
    // being drawn. Inside another, it has at most what
    // the other has left, and what it spends the other spends too.
    class PictureTotal
    {
    public:
        explicit PictureTotal(int cpuSeconds = kPictureTotalCpuSeconds);
        ~PictureTotal();
        PictureTotal(const PictureTotal &) = delete;
        PictureTotal &operator=(const PictureTotal &) = delete;
        qint64 millisecondsLeft() const { return mLeft; }
        void spend(qint64 milliseconds);
        // Keeps for each of the pictures (anything standing for each, its
        // page), until it is first drawn, a share of what is left: half of
        // an even part of it, at most kPictureShareMilliseconds. No drawing
        // takes what the pictures still to come keep, so a picture that
        // costs no more than its share alone is drawn whatever the pictures
        // drawn before it took, in whatever order they come.
        void shareAmong(const std::vector<const void *> &pictures);
        // The share each picture keeps; 0 when none is kept.
        qint64 shareMilliseconds() const { return mShare; }
        // What a drawing of picture (null for one that keeps no share) may
        // take now: what is left less what the others keep.
        qint64 millisecondsFor(const void *picture) const;
        // picture was drawn (or refused): it keeps its share no longer.
        void drawn(const void *picture);
        // The helper that reads and draws the pictures while this total
        // lives (the outermost's, inside another), started for the first;
        // ended with the total.
        Helper &helper();

    private:
        friend class GNPdfPictureProcess;
        int mSeconds;
        qint64 mLeft;
        PictureTotal *mPrevious;
        std::unique_ptr<Helper> mHelper;
        qint64 mShare = 0;
        // The pictures that still keep their share.
        std::vector<const void *> mKeeping;
    };
    // The most a picture keeps of its print's total (PictureTotal::shareAmong).
    static constexpr qint64 kPictureShareMilliseconds = 1500;

    // What the PDF pictures one open document shows on the screen may take
    // together, as a print's pictures a PictureTotal: the drawings asked for
    // while others of the document still wait or run share cpuSeconds of
    // processor time, each keeping a share of it until it starts, so the
    // order they come in does not decide which cheap picture is left out;
    // one that would start past it is refused without being drawn, and the
    // picture is remembered as refused, so it is not asked for again. Once
    // the document's drawings are all done, the next ones (another page
    // shown, another zoom) have the whole of it again: the pictures drawn
    // for one showing cost no more than one print of them.
    // Lives on the event loop's thread.
    class ScreenTotal
    {
    public:
        explicit ScreenTotal(int cpuSeconds = kScreenPictureTotalCpuSeconds);
        ScreenTotal(const ScreenTotal &) = delete;
        ScreenTotal &operator=(const ScreenTotal &) = delete;
        int seconds() const { return mSeconds; }
        // How many drawings asked for are not ended.
        int drawingsAsked() const { return mDrawings; }
        qint64 millisecondsLeft() const { return mLeft; }
        // A drawing asked for, and the end of one (drawn or not), with the
        // processor time it took.
        void drawingAsked();
        void drawingEnded(qint64 milliseconds);
        // What each drawing asked for and not ended keeps of what is left
        // until it starts, as a print's pictures keep their shares: half
        // of an even part of it, at most kPictureShareMilliseconds. The
        // next drawing to start may take what is left less what the others
        // keep, so a picture that costs no more than its share is shown
        // whatever the drawings before it took.
        qint64 shareMilliseconds() const;
        qint64 millisecondsForNext() const;
        // Whether a picture (anything standing for it, its page) was
        // refused for the total; refuse() remembers it so.
        bool refused(const std::shared_ptr<const void> &picture) const;
        void refuse(const std::shared_ptr<const void> &picture);
        // Why a picture is refused once the document's pictures have taken
        // their time.
        QString tooCostlyText() const;

        // While one lives on this thread, the drawings for the screen asked
        // for there take from total.
        class Scope
        {
        public:
            explicit Scope(std::shared_ptr<ScreenTotal> total);
            ~Scope();
            Scope(const Scope &) = delete;
            Scope &operator=(const Scope &) = delete;

        private:
            std::shared_ptr<ScreenTotal> mPrevious;
        };
        // The total of the Scope living on this thread; null for none.
        static std::shared_ptr<ScreenTotal> current();

    private:
        int mSeconds;
        qint64 mLeft;
        int mDrawings = 0;
        // The pictures refused for the total (expired ones dropped as
        // others come).
        std::vector<std::weak_ptr<const void>> mRefused;
    };

    // Gives each helper cpuSeconds of processor time, not
    // kHelperCpuSeconds, and ends one that takes no processor time for
    // idleSeconds (when given; else kHelperIdleSeconds) while one lives
    // (tests of what the limits stop, which need not spend the whole of
    // them).
    class ScopedHelperLimit
    {
    public:
        explicit ScopedHelperLimit(int cpuSeconds, int idleSeconds = 0);
        ~ScopedHelperLimit();
        ScopedHelperLimit(const ScopedHelperLimit &) = delete;
        ScopedHelperLimit &operator=(const ScopedHelperLimit &) = delete;

    private:
        int mPrevious;
        int mPreviousIdle;
    };
    // The processor time each helper gets now.
    static int helperCpuSeconds();
    // How long a helper may take no processor time before it is ended.
    static int helperIdleSeconds();

    // The helper program the programs start: glyphnest-pdf-picture in
    // lib/glyphnest beside an installed program's bin folder, or the
    // build's own for a program run from within the folder it was built
    // in; nowhere else. Run only if it, its folder and the folders above
    // belong to the user or root and no one else may change them (a
    // folder above may be shared if it is sticky). Empty, with why in
    // error, when there is none or it may not be run.
    static QString helperPath(QString *error);
    // The same, for a program that runs from programFolder.
    static QString helperPath(const QString &programFolder, QString *error);
    // Looks for the helper in folder alone from now on (tests); an empty
    // folder restores the program's own. Given onePictureEach, the helper
    // found there is given one picture each time it is started, for the
    // readings and drawings in the background (a stand-in that acts on
    // the picture asked for by its arguments).
    static void useHelperFolder(const QString &folder, bool onePictureEach = false);

    // Why a picture is refused once the pictures of a print have taken
    // their time.
    static QString totalTooCostlyText();
};
