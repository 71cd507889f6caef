#pragma once
// The hall operator's forms: a PC breakdown ("🔧 Поломка"), which hangs on
// every operator's hall page until somebody presses "✓ Починили", and a
// hall round ("🚶 Обход зала") with its checklist. The found-item form is
// the lost property's (openFoundForm). Each form makes its clientId when it
// opens and keeps it until a post succeeds.

#include <QPointer>

#include <functional>
#include <optional>

#include "core/data/hall.h"
#include "widgets/sheet_form.h"

class FloatingField;
class PhotoField;
class WrapCheck;

class IssueForm : public SheetForm {
    Q_OBJECT
public:
    // pc fixes the PC (no PC field); onDone runs after a successful post.
    IssueForm(QWidget *context, std::function<void()> onDone, std::optional<int> pc, QWidget *parent = nullptr);

    QString clientId() const { return _draft.clientId; }
    // The quick chips and what a tap puts into the text.
    static const QStringList &chips();
    static QString chipText(const QString &chip);

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    std::function<void()> _onDone;
    IssueDraft _draft;
};

class RoundForm : public SheetForm {
    Q_OBJECT
public:
    RoundForm(QWidget *context, const QStringList &items, std::function<void()> onDone, QWidget *parent = nullptr);

    QString clientId() const { return _draft.clientId; }

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    std::function<void()> _onDone;
    RoundDraft _draft;
};

// Open the forms over context's page and return at once.
void issueForm(QWidget *context, std::function<void()> onDone, std::optional<int> pc = std::nullopt);
void roundForm(QWidget *context, const QStringList &items, std::function<void()> onDone);
