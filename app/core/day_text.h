#pragma once
// Days and times that the back end sends as text for the app to show. Only
// a text read as a day or a time stamp is shown, in the club's terms; any
// other text shows nothing, never as it came (a sample's "now-43200m", a
// half-written value).

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// "2025-03-07", or a time stamp: one with an offset moved to the club's
// clock, one without read as the club's wall clock as written.
std::optional<QDate> clubDayOf(const QString &text);
// A time stamp as above; nullopt for a day alone or anything else.
std::optional<QDateTime> wallClockOf(const QString &text);
