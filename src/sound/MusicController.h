#pragma once
#include <map>
#include <memory>
#include <string>

#include "runtime/core/Object.h"
#include "runtime/media/Sound.h"

namespace game {

// The one place the game makes sound: the looping music "bgAudio" and named effects, filed by
// key while they play. Per runtime singleton.
class MusicController : public rt::Object {
public:
    static std::shared_ptr<MusicController> getInstance();
    MusicController();

    // The player's sound switch. The first write starts the music (9999 repeats), whatever value;
    // later writes also end a temporary mute.
    bool isRunning() const { return m_isRunning; }
    void setIsRunning(bool on);

    void setBgSoundVolume(double volume);
    // Plays while the switch is on; -1 means until stopped. Filed under the name.
    void playSound(const std::string& soundName, int loop = -1);
    // Plays whatever the switch says, filed under key (the name when key is empty); silent failures.
    void playKeySound(const std::string& name, const std::string& key, int count = -1);
    void stopSound(const std::string& key);
    void stopAllSound();
    // -1 when nothing is filed under the key.
    double getSoundVolume(const std::string& key) const;
    void setSoundVolume(const std::string& key, double volume);
    bool isActive(const std::string& key) const;
    // 0 silences the music for a while, 1 brings back the player's volume. Effects are unaffected.
    void muteSound(int state);

    bool previousSoundState = false;

    // For the shell and tests: the music volume chosen by the player, and the music channel.
    double volumeSize() const { return m_volumeSize; }
    std::shared_ptr<rt::SoundChannel> musicChannel() const { return m_channel; }

private:
    bool start(const std::string& name, const std::string& key, int loop, bool logFailure);
    void applyMusicVolume();

    bool m_isRunning = true;
    bool m_hasBgSound = false;
    bool m_muted = false; // inside a temporary mute
    std::shared_ptr<rt::SoundChannel> m_channel;
    double m_volumeSize = 1;
    std::map<std::string, std::shared_ptr<rt::SoundChannel>> m_soundDic;
};

} // namespace game
