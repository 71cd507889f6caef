#pragma once
// The running shift's money beside Langame's (GET /api/recon): both sets of
// figures per method, the difference and its causes, the sales Langame
// lacks and the ones recorded twice. The back end counts everything; the
// section "recon" lays it out.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/provider.h"

class JsonReader;

struct ReconAmounts {
    qint64 total = 0;
    qint64 cash = 0;
    qint64 pos = 0;
    qint64 bank = 0;
    qint64 freedom = 0;
    // By method key (CASH, POS, BANK, FREEDOM); 0 for any other.
    qint64 of(const QString &method) const;
    static ReconAmounts fromJson(const JsonReader &json);
    bool operator==(const ReconAmounts &) const = default;
};

// A detail line: of a cause, a missing sale or a duplicate.
struct ReconItem {
    QString time; // as sent; see Recon::timeText
    QString text;
    QString sub;
    QString pay;
    QString who;
    bool part = false; // a missing sale whose rest is in Langame
    qint64 amount = 0;
    bool operator==(const ReconItem &) const = default;
};

struct ReconRow {
    QString key; // "rest": the unexplained remainder
    QString title;
    QString hint;
    ReconAmounts acc;
    QList<ReconItem> items;
    bool rest() const { return key == QLatin1String("rest"); }
    bool operator==(const ReconRow &) const = default;
};

struct Recon {
    bool open = false;
    bool ready = false;
    bool langameOn = false;
    QString langameError;
    struct WorkShift {
        QString id;
        QString start;
        bool operator==(const WorkShift &) const = default;
    };
    std::optional<WorkShift> workShift;
    QDateTime langameAt; // club time; null when absent
    ReconAmounts lg;
    ReconAmounts orvo;
    qint64 diff = 0;
    bool unexplained = false;
    QList<ReconRow> rows;
    QList<ReconItem> missing;
    QList<ReconItem> dups;

    // Throws TypeError for a malformed answer.
    static Recon fromJson(const QJsonValue &answer);
    bool operator==(const Recon &) const = default;
};

// GET /api/recon; re-read every 30 s while the page is seen; a failed
// re-read keeps the figures shown.
Provider<Recon> &reconProvider();

namespace ReconText {

// The method columns, in order: FREEDOM only when some figure of it is not 0.
QStringList methods(const Recon &recon);
// A method column's heading: the method's label, POS and Kaspi saying which way.
QString columnLabel(const QString &method);
// A detail line's time: hh:mm of a timestamp with "T", else as sent.
QString time(const QString &value);
// The Langame line's subtitle.
QString lgSub(const Recon &recon);
// A table cell: unsigned 0 is "₸ 0", signed 0 is "—".
QString cell(qint64 amount, bool isSigned);
// A detail line's amount: "+ ₸ n" above 0, money() otherwise.
QString itemAmount(qint64 amount);
// The note of a shift that cannot be compared yet; empty once ready.
QString notReady(const Recon &recon);
// The state of the system's line: "есть необъяснённая разница" or "✓ вся разница объяснена".
QString orvoSub(const Recon &recon);
// The "Разница" tile's value and note.
QString diffValue(const Recon &recon);
QString diffNote(const Recon &recon);
qint64 missingSum(const Recon &recon);

} // namespace ReconText
