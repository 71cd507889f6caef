#pragma once
// Small helpers every routes file of the demo shares.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace demo {

inline QString S(const char *s) { return QString::fromUtf8(s); }
inline QString K(const char *s) { return QString::fromLatin1(s); }

// A whole figure of an answer or a request: a number cut to its whole part,
// anything else 0.
// The PCs on the sample club's hall map (numbered 1…hallPcs): the tariffs
// and the hall offer these, and the club's PC count is this.
inline constexpr int hallPcs = 48;

inline qint64 num(const QJsonValue &v) { return v.isDouble() ? qint64(v.toDouble()) : 0; }

// An id as text, whether it came as a number or a string.
inline QString idText(const QJsonValue &v) { return v.isDouble() ? QString::number(v.toInteger()) : v.toString(); }

inline QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// A phone as its last ten digits: "+7 705 111 22 33" and "87051112233" are one phone.
inline QString phoneKey(const QString &text) { return demo::digitsOf(text).right(10); }

// The demo's clock: the computer's, or moved by a test to stand at another
// hour of the club's day (every route reads now through here).
inline qint64 &demoClockShiftMs()
{
    static qint64 shift = 0;
    return shift;
}
inline QDateTime demoNow() { return QDateTime::currentDateTimeUtc().addMSecs(demoClockShiftMs()); }
inline qint64 demoNowMs() { return demoNow().toMSecsSinceEpoch(); }
// The club's calendar day now (the club keeps UTC+5).
inline QDate demoClubToday() { return demoNow().addSecs(5 * 3600).date(); }

// A time of the records; an unreadable one is invalid.
inline QDateTime timeOf(const QString &iso) { return QDateTime::fromString(iso, Qt::ISODateWithMs); }

} // namespace demo
