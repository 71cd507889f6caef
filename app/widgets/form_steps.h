#pragma once
// The small steps that forms and pages repeat, kept once: a form's named
// text field, a search setter's step, a block's refresh row and the
// check-then-post of a write to one record.

#include <QString>

#include <functional>

#include "widgets/form_fields.h"
#include "widgets/sheet_form.h"

class QHBoxLayout;

// A form's text field under its object name, holding text, with its example.
FloatingField *namedField(const QString &label, const QString &key, const QString &text = {},
                          const QString &example = {});

// A search setter's one step: the field shows query (its textChanged comes
// back to the setter, which then finds nothing new) and held takes it. True
// when held changed, so the list wants rebuilding.
bool takeQuery(QLineEdit *field, QString &held, const QString &query);

// A block's "Обновить" text button alone at the right end of its row, over
// what it re-reads.
QHBoxLayout *refreshRow(const QString &key, std::function<void()> onPressed);

// checkedPost for a write to one record, posted as post(id, draft).
//     return checkedPost(_tab.id, move, tabMoveCheck, postTabMove);
template <class Draft, class Check, class Post>
QCoro::Task<std::optional<Refusal>> checkedPost(QString id, Draft draft, Check check, Post post)
{
    if (auto refused = check(draft))
        co_return refused;
    co_await post(std::move(id), std::move(draft));
    co_return std::nullopt;
}
