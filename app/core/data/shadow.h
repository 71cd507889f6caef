#pragma once
// The owner's check of closed shifts against the new version (GET
// /api/shadow/shifts): for each shift the cash that should be in the drawer
// as the desk stored it and as Tillora 2.0 recomputes it. The back end
// compares; the page only shows.

#include <QList>
#include <QString>

#include <optional>

#include "core/provider.h"

class JsonReader;

struct ShadowRow {
    QString number;
    QString date; // empty: absent
    std::optional<qint64> storedExpected;
    std::optional<qint64> expected;
    std::optional<qint64> diff;
    std::optional<QString> error; // the recomputation failed

    // Agrees to the tenge: a diff of exactly 0 (none is no match).
    bool matches() const { return diff && *diff == 0; }
    // "Смена №41 · 12.03"; nothing after " · " without a date.
    QString title() const;
    // "касса: ₸ 1 000 · 2.0: ₸ 1 000" ("—" for an absent amount), or
    // "ошибка расчёта: <error>".
    QString detail() const;
    static ShadowRow fromJson(const JsonReader &json);
    bool operator==(const ShadowRow &) const = default;
};

struct ShadowPayload {
    qint64 checked = 0;
    qint64 same = 0;
    qint64 different = 0;
    qint64 errors = 0;
    QList<ShadowRow> rows; // in the server's order

    // Throws TypeError for a malformed answer.
    static ShadowPayload fromJson(const QJsonValue &answer);
    bool operator==(const ShadowPayload &) const = default;
};

// GET /api/shadow/shifts, read when the page opens and when asked again.
Provider<ShadowPayload> &shadowProvider();
