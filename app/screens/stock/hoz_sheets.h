#pragma once
// The forms that change household goods: an issue to an employee on
// account, a receipt, a new item, and the edit that also recounts and
// deletes. The issue and the receipt make their clientId when they open and
// keep it across failed attempts, so a repeated submit books the move once.

#include <qcoro/qcorotask.h>

#include "core/data/hoz.h"
#include "widgets/sheet_form.h"

class QComboBox;

// "Товар *": one entry per item ("Салфетки · есть 12 шт"), its id as value.
QWidget *hozItemPick(const QList<HozItem> &items, std::optional<qint64> chosen,
                     std::function<void(std::optional<qint64>)> onPick, QComboBox **out = nullptr);

class HozOutSheet : public SheetForm {
    Q_OBJECT
public:
    HozOutSheet(const HozPayload &payload, const HozItem &item, QWidget *parent = nullptr);
    const HozIssue &issue() const { return _issue; }
    // The items offered: those with something in stock.
    const QList<HozItem> &offered() const { return _offered; }

private:
    QCoro::Task<std::optional<QString>> send();
    HozIssue _issue;
    QList<HozItem> _offered;
};

class HozInSheet : public SheetForm {
    Q_OBJECT
public:
    HozInSheet(const HozPayload &payload, std::optional<HozItem> item, QWidget *parent = nullptr);
    const HozReceipt &receipt() const { return _receipt; }

private:
    QCoro::Task<std::optional<QString>> send();
    HozReceipt _receipt;
};

class HozNewSheet : public SheetForm {
    Q_OBJECT
public:
    explicit HozNewSheet(const HozPayload &payload, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<QString>> send();
    HozNewItem _item;
};

class HozEditSheet : public SheetForm {
    Q_OBJECT
public:
    explicit HozEditSheet(const HozItem &item, QWidget *parent = nullptr);
    const HozEdit &edit() const { return _edit; }

private:
    QCoro::Task<std::optional<QString>> send();
    QCoro::Task<> remove();
    HozItem _item;
    HozEdit _edit;
};
