#include "platform/ui/SoundModule.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

namespace palvex {

namespace {

class MediaPlayer : public SoundPlayer {
public:
    MediaPlayer() { m_player.setAudioOutput(&m_audio); }
    void play(const QString& wavPath) override {
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(wavPath));
        m_player.play();
    }

private:
    QAudioOutput m_audio;
    QMediaPlayer m_player;
};

} // namespace

class SoundPlugin : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PalvexSoundModule_iid)
    Q_INTERFACES(palvex::SoundModule)

public:
    std::unique_ptr<SoundPlayer> player() override { return std::make_unique<MediaPlayer>(); }
};

} // namespace palvex

#include "SoundPlugin.moc"
