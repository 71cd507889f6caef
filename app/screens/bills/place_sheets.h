#pragma once
// Where the guest sits and why a bill ends: another PC, away from the PC,
// the time they sat down, a bill opened in error, and a guest who left
// without paying (the red zone). Each sheet posts its own request; a failure
// stays in the sheet with what was typed.

#include <QDateTime>
#include <QTime>

#include <functional>
#include <optional>

#include "core/data/bill_moves.h"
#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class Btn;
class FloatingField;
class IntField;
class PickChips;
class QCheckBox;
class QPlainTextEdit;

// "Всё вернётся как было: …".
QString cancelNote(const Tab &tab);

class MoveSheet : public SheetForm {
    Q_OBJECT
public:
    // busy: the open bill at a PC, this bill left out.
    MoveSheet(const Tab &tab, std::function<std::optional<Tab>(std::optional<int>)> busy, QWidget *parent = nullptr);
    bool freeOld() const { return _freeOld; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void sync();
    std::optional<Tab> busyAtTyped() const;

    Tab _tab;
    std::function<std::optional<Tab>(std::optional<int>)> _busy;
    bool _freeOld = false;
    IntField *_pc;
    QCheckBox *_free;
};

class AwaySheet : public SheetForm {
    Q_OBJECT
public:
    explicit AwaySheet(const Tab &tab, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();
    Tab _tab;
};

class SeatSheet : public SheetForm {
    Q_OBJECT
public:
    // nowUtc: the moment the sheet opens (tests pass their own).
    SeatSheet(const Tab &tab, const QDateTime &nowUtc, QWidget *parent = nullptr);
    QTime chosen() const { return _chosen; }
    void setChosen(QTime time);
    // The instant the submit sends, now being nowUtc.
    QDateTime instant(const QDateTime &nowUtc) const;

private:
    QCoro::Task<std::optional<Refusal>> save();
    QCoro::Task<> pick();

    Tab _tab;
    QDate _clubDate;
    QTime _chosen;
    Btn *_time;
    FloatingField *_reason;
};

class CancelSheet : public SheetForm {
    Q_OBJECT
public:
    explicit CancelSheet(const Tab &tab, QWidget *parent = nullptr);
    QString chip() const { return _chip; }

private:
    QCoro::Task<std::optional<Refusal>> save();

    Tab _tab;
    QString _chip;
    PickChips *_chips;
    FloatingField *_text;
};

class RedSheet : public SheetForm {
    Q_OBJECT
public:
    explicit RedSheet(const Tab &tab, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    Tab _tab;
    FloatingField *_phone;
    FloatingField *_promise;
    QPlainTextEdit *_comment;
};
