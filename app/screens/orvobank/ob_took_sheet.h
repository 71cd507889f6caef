#pragma once
// The month's records of the director's takings or treats, month by month
// backwards ("‹ раньше", "позже ›"). For treats in the current month a form
// records bonuses given to a guest, and a bonus record with an id can be
// deleted after a question. Only the answer for the month now chosen is
// shown: a late answer for a month left behind is dropped. The bonus form
// keeps one clientId per opened sheet until a bonus is booked, is busy
// while it posts, and a failed add or delete says the back end's words in
// red.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/orvobank_took.h"
#include "widgets/kept_rows.h"

class Btn;
class ErrorLine;
class FloatingField;
class LazyGrid;
class MoneyField;
class QLabel;
class QVBoxLayout;
class SheetForm;

class ObTookSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    explicit ObTookSheet(const QString &kind, QWidget *parent = nullptr);

    QString kind() const { return _kind; }
    int monthsBack() const { return _back; }
    const std::optional<ObTook> &took() const { return _took; }
    // The months before and after; "позже ›" stops at the current one.
    void earlier();
    void later();
    // Asks before deleting a bonus record (one with an id).
    void deleteBonus(const ObTookRecord &record);
    SheetForm *bonusForm() const { return _form; }
    const ObBonusDraft &draft() const { return _draft; }
    // The red line of a failed load or delete; empty when none.
    QString error() const;
    // The month's records; nullptr while none are shown.
    LazyGrid *records() const;
    // As tall as the window allows from the start: the records arrive later.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    // Shows a month's answer (what a load that lands does).
    void setTook(const ObTook &took);

private:
    void load();
    QCoro::Task<> runLoad(int back, int asked);
    QCoro::Task<> runDelete(ObTookRecord record);
    QCoro::Task<std::optional<Refusal>> addBonus();
    // A line of the month's sums: a guest treated, or an item taken.
    struct Line {
        QString label;
        qint64 amount = 0;
        bool operator==(const Line &) const = default;
    };
    void syncHead();
    void syncBody();
    void setError(const QString &text);

    QString _kind;
    int _back = 0;
    int _asked = 0;
    std::optional<ObTook> _took;
    bool _failed = false;
    bool _deleting = false;
    ObBonusDraft _draft;
    QLabel *_subtitle;
    SheetForm *_form = nullptr;
    FloatingField *_guest = nullptr;
    MoneyField *_amount = nullptr;
    FloatingField *_note = nullptr;
    Btn *_prev;
    Btn *_next;
    QLabel *_month;
    QLabel *_error;
    QVBoxLayout *_body;
    QWidget *_skeleton;
    QPointer<ErrorLine> _retry;
    QLabel *_empty;
    QLabel *_bonusLine;
    QWidget *_linesHead;
    KeptRows<Line> _lines;
    QWidget *_recordsHead;
    LazyGrid *_records;
    QList<ObTookRecord> _shownRecords;
};

// Opens the month's records of a kind over context.
void showTook(QWidget *context, const QString &kind);
