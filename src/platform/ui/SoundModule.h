#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

namespace palvex {

// Plays one WAV file at a time, without waiting for it to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& wavPath) = 0;
};

// The sounds through Qt Multimedia live in a module of their own
// (palvex-sound), loaded at the first sound: its audio libraries are not
// mapped by a program that plays none.
class SoundModule {
public:
    virtual ~SoundModule() = default;
    virtual std::unique_ptr<SoundPlayer> player() = 0;
};

// The module's file name without the platform's prefix and suffix.
inline const QString SoundModuleName = QStringLiteral("palvex-sound");

} // namespace palvex

#define PalvexSoundModule_iid "fi.palvex.SoundModule/1"
Q_DECLARE_INTERFACE(palvex::SoundModule, PalvexSoundModule_iid)
