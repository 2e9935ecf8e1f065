#include "platform/ui/SoundModule.h"

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace palvex {

namespace {

// A sound effect, not a media player: it decodes the WAV itself and plays it
// through the system's audio output. The media player goes through
// GStreamer, whose pipeline ends the whole program (a null element linked)
// on a system that lacks GStreamer's base plugins; a sound effect without
// an audio device only stays silent.
class EffectPlayer : public SoundPlayer {
public:
    void play(const QString& wavPath) override {
        m_effect.stop();
        const QUrl source = QUrl::fromLocalFile(wavPath);
        if (m_effect.source() != source)
            m_effect.setSource(source);
        m_effect.play();
    }

private:
    QSoundEffect m_effect;
};

} // namespace

class SoundPlugin : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PalvexSoundModule_iid)
    Q_INTERFACES(palvex::SoundModule)

public:
    std::unique_ptr<SoundPlayer> player() override { return std::make_unique<EffectPlayer>(); }
};

} // namespace palvex

#include "SoundPlugin.moc"
