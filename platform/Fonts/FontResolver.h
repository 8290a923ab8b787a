#pragma once

#include "platform/Fonts/FaceRenderer.h"
#include "platform/Files/FileBytes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Finds the face for a font given by PostScript name ("Helvetica", a name a
// layout field or a preference holds), in this order:
//   1. the faces this program activated (registered here by activation),
//      the latest registration first;
//   2. the fonts installed for fontconfig whose PostScript name is exactly
//      the name;
//   3. for the 35 standard PostScript names, their metric-compatible URW
//      fonts (Debian's fonts-urw-base35), looked up the same two ways.
// A name that matches nothing is missing: no other font stands in for it,
// so each caller applies its own rule for an unknown font. Answers are kept
// per name until the activated faces change.
class FontResolver
{
public:
    enum class Source { Activated, Installed };

    struct Resolution
    {
        std::shared_ptr<FaceRenderer> face;
        Source source = Source::Installed;
        // The PostScript name that was found: the requested one, or its URW
        // substitute.
        QString postScriptName;
        // The installed file and face index; empty for an activated face.
        QString filePath;
        int faceIndex = 0;
    };

    static FontResolver &sharedInstance();

    // While one lives, the names and the default face are answered on the
    // thread that made it by its faces alone (a name it does not hold is
    // missing there), never by the shared answers: a worker that draws with
    // faces of its own (FaceRenderer::fromDataUnshared) gives its standard
    // face so. Scopes do not nest.
    class ThreadFaces
    {
    public:
        ThreadFaces(QHash<QString, std::shared_ptr<FaceRenderer>> byName, std::shared_ptr<FaceRenderer> defaultFace);
        ~ThreadFaces();
        ThreadFaces(const ThreadFaces &) = delete;
        ThreadFaces &operator=(const ThreadFaces &) = delete;

        QHash<QString, std::shared_ptr<FaceRenderer>> byName;
        std::shared_ptr<FaceRenderer> defaultFace;
    };

    // Activation registers each face it makes drawable (its PostScript name,
    // the bytes of its file and its index there) and unregisters it on
    // deactivation. Registration answers a token for unregistering exactly
    // that face.
    // The bytes are asked for only when the face is looked up.
    quint64 registerActivatedFace(const QString &postScriptName, std::shared_ptr<LazyFileBytes> faceData,
                                  int faceIndex);
    quint64 registerActivatedFace(const QString &postScriptName, const QByteArray &faceData, int faceIndex);
    void unregisterActivatedFace(quint64 registration);
    void unregisterActivatedFace(const QString &postScriptName);

    std::optional<Resolution> resolve(const QString &postScriptName);
    // The face of the name, null when the name is missing.
    std::shared_ptr<FaceRenderer> faceForName(const QString &postScriptName);

    // The text system's default font, Helvetica: its URW substitute, else
    // fontconfig's best sans-serif face. Null only without any usable font.
    std::shared_ptr<FaceRenderer> defaultFace();

    // The family of fontconfig's best face for a pattern in its own syntax
    // ("serif:bold"); empty when it has none. One match, where a generic name
    // given to a QFont has Qt sort every face on the system for it.
    static QString bestMatchFamily(const QString &pattern);

    // The URW PostScript name that stands in for a standard PostScript name,
    // an empty string for any other name.
    static QString standardSubstitute(const QString &postScriptName);

    // Forgets every answer (after fonts were installed or removed).
    void clearCache();
    // Changes whenever the answers are forgotten, so a name may now find
    // another face: drawings kept from earlier answers are then out of date.
    quint64 answersGeneration() const { return mAnswersGeneration; }

private:
    FontResolver() = default;
    std::optional<Resolution> find(const QString &postScriptName);
    std::optional<Resolution> findActivated(const QString &postScriptName);
    static std::optional<Resolution> findInstalled(const QString &postScriptName);

    struct Registration
    {
        quint64 token;
        QString postScriptName;
        std::shared_ptr<LazyFileBytes> data;
        int faceIndex;
    };
    QList<Registration> mActivated;
    quint64 mNextToken = 1;
    QHash<QString, std::optional<Resolution>> mCache;
    bool mDefaultLooked = false;
    std::shared_ptr<FaceRenderer> mDefaultFace;
    quint64 mAnswersGeneration = 0;
};
