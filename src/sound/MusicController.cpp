#include "sound/MusicController.h"

#include <climits>

#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "sound/SoundMemory.h"

namespace game {

namespace {
constexpr const char* kMusic = "bgAudio";
constexpr int kMusicRepeats = 9999;
} // namespace

std::shared_ptr<MusicController> MusicController::getInstance() {
    return rt::Runtime::current().singleton<MusicController>();
}

MusicController::MusicController() : m_hasBgSound(rt::Sounds::has(kMusic)) {
    if (!m_hasBgSound) return; // the switch stays on
    m_isRunning = SoundMemory::soundOn().value_or(m_isRunning);
    m_volumeSize = SoundMemory::volume().value_or(m_volumeSize);
}

void MusicController::setIsRunning(bool on) {
    if (!m_hasBgSound) return;
    m_isRunning = on;
    SoundMemory::rememberSoundOn(on);
    if (m_channel) {
        // Once the music plays, a write is the player's press: it ends a temporary mute, so that
        // the button always brings the music back.
        m_muted = false;
    } else if (!(m_channel = rt::Sounds::playMusic(kMusic, 0, kMusicRepeats, 0))) {
        m_hasBgSound = false;
        return;
    }
    applyMusicVolume();
}

void MusicController::applyMusicVolume() {
    if (!m_channel) return;
    // With a chosen volume of 0.6, switch on and no mute give 0.6; either one silencing gives 0,
    // and the 0.6 is kept.
    m_channel->setVolume(m_isRunning && !m_muted ? m_volumeSize : 0);
}

void MusicController::setBgSoundVolume(double volume) {
    m_volumeSize = volume; // heard at once, or when a temporary mute ends
    applyMusicVolume();
}

void MusicController::playSound(const std::string& soundName, int loop) {
    // Tested only at the start: turning the switch off later does not stop effects already
    // playing.
    if (!m_isRunning) return;
    start(soundName, soundName, loop, true);
}

void MusicController::playKeySound(const std::string& name, const std::string& key, int count) {
    start(name, key.empty() ? name : key, count, false);
}

bool MusicController::start(const std::string& name, const std::string& key, int loop, bool logFailure) {
    std::shared_ptr<rt::SoundChannel> channel;
    if (rt::Sounds::has(name)) channel = rt::Sounds::play(name, 0, loop == -1 ? INT_MAX : loop, 1);
    if (!channel) {
        if (logFailure) rt::trace("soundError:" + name);
        return false;
    }
    if (loop != 0 && loop != -1) {
        // The channel holds this listener, so a shared pointer captured in it would keep the
        // channel alive through itself.
        std::weak_ptr<rt::SoundChannel> weak = channel;
        // The listener is bound to this controller: it is skipped once the controller has gone.
        channel->addEventListener(
            rt::Event::SOUND_COMPLETE, rt::Listener::function(shared_from_this(), "soundComplete:" + key, [this, weak, key](rt::Event&) {
                auto ended = weak.lock();
                if (!ended) return;
                auto it = m_soundDic.find(key);
                // The key may have been taken over meanwhile: if "pop" is played twice, the end of
                // the first must not remove the second.
                if (it != m_soundDic.end() && it->second == ended) m_soundDic.erase(it);
            }));
    }
    m_soundDic[key] = channel; // an earlier instance under the key plays on, no longer filed
    channel->setVolume(1);
    return true;
}

void MusicController::stopSound(const std::string& key) {
    auto it = m_soundDic.find(key);
    if (it == m_soundDic.end()) return;
    // This copy keeps the channel alive once its entry is erased.
    auto channel = it->second;
    m_soundDic.erase(it);
    channel->stop();
}

void MusicController::stopAllSound() {
    // Emptied before the first stop, so nothing reached from stop can change the map being walked.
    // The music is not in it and plays on.
    auto all = std::move(m_soundDic);
    m_soundDic.clear();
    for (auto& [key, channel] : all) channel->stop();
}

double MusicController::getSoundVolume(const std::string& key) const {
    auto it = m_soundDic.find(key);
    return it == m_soundDic.end() ? -1 : it->second->volume();
}

void MusicController::setSoundVolume(const std::string& key, double volume) {
    auto it = m_soundDic.find(key);
    if (it != m_soundDic.end()) it->second->setVolume(volume);
}

bool MusicController::isActive(const std::string& key) const { return m_soundDic.count(key) > 0; }

void MusicController::muteSound(int state) {
    // Remembers whether there was anything to silence. If the switch was off at the mute, both the
    // mute and the later return do nothing, as does a return with no mute before it.
    if (state == 0) previousSoundState = m_isRunning;
    if (!previousSoundState) return;
    // The player's volume stays in m_volumeSize; the mute only holds the music at 0.
    m_muted = state == 0;
    applyMusicVolume();
}

} // namespace game
