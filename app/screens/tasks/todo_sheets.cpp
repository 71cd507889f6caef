#include "screens/tasks/todo_sheets.h"

#include <QPlainTextEdit>

#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

QPlainTextEdit *linesField(const QString &key, const QString &example, int lines)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(key);
    edit->setPlaceholderText(example);
    edit->setTabChangesFocus(true);
    // The height is fixed from the font in use now: two lines of 16 px make 32 px plus the roomy
    // gap. Longer text scrolls inside.
    edit->setFixedHeight(lines * edit->fontMetrics().lineSpacing() + Tl::Gap::roomy);
    return edit;
}

TodoReasonForm::TodoReasonForm(const TodoRow &row, bool change, QWidget *parent)
    : SheetForm(change ? QStringLiteral("Изменить отметку") : QStringLiteral("Не выполнено"),
                QStringLiteral("Сохранить"), parent),
      _row(row)
{
    setObjectName(QStringLiteral("todoReasonForm"));
    setSubtitle(row.text);
    setBusyText(QStringLiteral("Сохраняю…"));
    // _anyway stays null for a first mark and for a big row, so a big task cannot be turned to
    // done here without its note; save() tests the pointer for this reason.
    if (change && !row.big()) {
        _anyway = new WrapCheck(QStringLiteral("Всё-таки выполнено"));
        _anyway->setObjectName(QStringLiteral("todoAnyway"));
        addField(_anyway, QStringLiteral("anyway"));
    }
    _reason = linesField(QStringLiteral("todoReason"), QStringLiteral("Например: не успел, нет ключа от склада…"), 2);
    addField(labelledField(QStringLiteral("Причина, почему не выполнено *"), _reason));
    bindField(QStringLiteral("reason"), _reason);
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> TodoReasonForm::save()
{
    // The mark starts as done with no text. A ticked box sends it like that and ignores any typed
    // reason; otherwise the reason must pass the check and goes out trimmed.
    TodoRules::Mark mark{_row.kind, _row.id, true, QString()};
    if (!(_anyway && _anyway->isChecked())) {
        const QString reason = _reason->toPlainText();
        if (auto refused = TodoRules::reasonCheck(reason))
            co_return refused;
        mark.done = false;
        mark.text = reason.trimmed();
    }
    // Throws on failure: the sheet shows the text and keeps what was typed.
    co_await TodoRules::postMark(mark);
    co_return std::nullopt;
}

TodoBigForm::TodoBigForm(const TodoRow &row, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Подтвердите выполнение"), QStringLiteral("Отправить на проверку"), parent), _row(row),
      _context(context)
{
    setObjectName(QStringLiteral("todoBigForm"));
    setSubtitle(row.text);
    setBusyText(QStringLiteral("Отправляю…"));
    _note = linesField(QStringLiteral("todoNote"),
                       QStringLiteral("Например: протёр все 48 клавиатур, в ARENA заменил 2 коврика"), 3);
    addField(labelledField(QStringLiteral("Что сделано *"), _note));
    bindField(QStringLiteral("note"), _note);
    _sure = new WrapCheck(QStringLiteral("Задача выполнена полностью"));
    _sure->setObjectName(QStringLiteral("todoSure"));
    addField(_sure, QStringLiteral("sure"));
    addField(hintLabel(QStringLiteral("Задача уйдёт директору на проверку. Если он вернёт — она снова появится у вас "
                                      "с причиной.")));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> TodoBigForm::save()
{
    const QString note = _note->toPlainText();
    if (auto refused = TodoRules::bigCheck(note, _sure->isChecked()))
        co_return refused;
    const TodoRules::Mark mark{_row.kind, _row.id, true, note.trimmed()};
    // Copied to a local before the wait, so that nothing after co_await reads the form's members;
    // the QPointer turns null if the widget is destroyed meanwhile.
    const QPointer<QWidget> context = _context;
    co_await TodoRules::postMark(mark);
    sayOn(context, QStringLiteral("Отправлено директору на проверку"));
    co_return std::nullopt;
}
