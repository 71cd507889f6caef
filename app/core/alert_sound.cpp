#include "core/alert_sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QAudioDevice>
#include <QDebug>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <optional>

#include "core/platform.h"

namespace {

const QString kSoundFile = QStringLiteral(":/assets/sounds/notify.wav");

struct SoundState {
    std::function<qint64()> clock;
    std::optional<qint64> lastRing; // none: the first ring always sounds
    int rings = 0;
    // Made on first use and kept; it belongs to the application object, so
    // it goes before the audio back end does.
    QPointer<QSoundEffect> player;
    bool wanted = false; // a ring waits for the sound to load
};

SoundState &state()
{
    static SoundState s;
    return s;
}

qint64 nowMs()
{
    SoundState &s = state();
    if (s.clock)
        return s.clock();
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

void fallback(const QString &why)
{
    qDebug().noquote() << QStringLiteral("Звук: ") + why;
    try {
        Platform::sounds().beep();
    } catch (...) {
        // The system beep failing is not reported either.
    }
}

QSoundEffect *player()
{
    SoundState &s = state();
    if (s.player)
        return s.player;
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    effect->setLoopCount(1);
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        SoundState &st = state();
        if (effect->status() == QSoundEffect::Ready && st.wanted) {
            st.wanted = false;
            effect->play();
        } else if (effect->status() == QSoundEffect::Error && st.wanted) {
            st.wanted = false;
            fallback(QStringLiteral("не удалось открыть ") + kSoundFile);
        }
    });
    effect->setSource(QUrl(QStringLiteral("qrc") + kSoundFile));
    s.player = effect;
    return effect;
}

void sound()
{
    // No output device: a sound effect would claim to play for ever.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        fallback(QStringLiteral("нет устройства вывода"));
        return;
    }
    if (!QFile::exists(kSoundFile)) {
        fallback(QStringLiteral("нет файла ") + kSoundFile);
        return;
    }
    QSoundEffect *effect = player();
    effect->stop();
    switch (effect->status()) {
    case QSoundEffect::Ready:
        effect->play();
        break;
    case QSoundEffect::Error:
        fallback(QStringLiteral("не удалось открыть ") + kSoundFile);
        break;
    default:
        // Still loading: it plays as soon as it is ready.
        state().wanted = true;
        break;
    }
}

} // namespace

void AlertSound::play()
{
    SoundState &s = state();
    const qint64 now = nowMs();
    if (s.lastRing && now - *s.lastRing < kGapMs)
        return;
    s.lastRing = now;
    ++s.rings;
    try {
        sound();
    } catch (const std::exception &e) {
        fallback(QString::fromUtf8(e.what()));
    } catch (...) {
        fallback(QStringLiteral("неизвестная ошибка"));
    }
}

int AlertSound::rings() { return state().rings; }

void AlertSound::setClock(std::function<qint64()> monotonicMs) { state().clock = std::move(monotonicMs); }

void AlertSound::reset()
{
    SoundState &s = state();
    s.lastRing.reset();
    s.rings = 0;
    s.wanted = false;
}
