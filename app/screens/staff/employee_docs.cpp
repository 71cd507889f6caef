/*
 * Draws a row for each document slot of an employee and carries out adding, opening and removing a
 * file. The rows are never patched: setDocs replaces _docs, and rebuild clears the column and
 * draws it again. attach and remove both end in write, which waits for the request and passes the
 * returned list to setDocs, or the error text to the owner's callback. Since the rows are replaced
 * under their own buttons, the handlers hold a guard and a slot number, not a reference to a
 * document.
 */
#include "screens/staff/employee_docs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/employee_writes.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/pickers.h"
#include "widgets/server_file.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

BtnLook textLook()
{
    BtnLook look;
    look.text = true;
    return look;
}

} // namespace

EmployeeDocs::EmployeeDocs(qint64 employeeId, QList<EmployeeDoc> docs, Failed failed, QWidget *parent)
    : QWidget(parent), _id(employeeId), _docs(std::move(docs)), _failed(std::move(failed))
{
    setObjectName(QStringLiteral("employeeDocs"));
    _column = plainColumn(this, Tl::Gap::item);
    rebuild();
}

QString EmployeeDocs::slotLine(const EmployeeDoc &doc)
{
    if (!doc.filled())
        return QStringLiteral("нет");
    // Keeps what ddmmHhmm puts before its first space, the day without the time: "05.03 14:20"
    // would give "05.03".
    QString line = doc.name + QStringLiteral(" · ") + ddmmHhmm(doc.at).section(QLatin1Char(' '), 0, 0);
    if (doc.by)
        line += QStringLiteral(" · ") + *doc.by;
    return line;
}

void EmployeeDocs::setDocs(QList<EmployeeDoc> docs)
{
    _docs = std::move(docs);
    rebuild();
}

void EmployeeDocs::rebuild()
{
    clearLayout(_column);
    setVisible(!_docs.isEmpty());
    if (_docs.isEmpty())
        return;
    // The limit shown is the number of slots in the list, filled or not, so it follows what the
    // back end sends.
    _column->addWidget(hintLabel(QStringLiteral("Документы · до %1 · PDF или фото, до 4 МБ").arg(_docs.size())));
    bool first = true;
    for (const EmployeeDoc &doc : _docs) {
        if (!first)
            _column->addWidget(hRule());
        first = false;
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("doc_%1").arg(doc.slot));
        auto *row = plainRow(line, Tl::Gap::item);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(Tl::Gap::hair);
        texts->addWidget(textLabel(doc.title, Tl::Text::bodyStrong));
        auto *sub = textLabel(slotLine(doc), Tl::Text::mutedNote);
        sub->setObjectName(QStringLiteral("docLine_%1").arg(doc.slot));
        // With no minimum and an ignored width hint, a long file name takes the width the row has
        // left and does not widen the sheet.
        sub->setMinimumWidth(0);
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        // Copied out, as doc refers into _docs, which the next setDocs replaces while the handlers
        // may still be waiting.
        const qint64 slot = doc.slot;
        const QPointer<EmployeeDocs> self(this);
        if (!doc.filled()) {
            auto *add = new Btn(QStringLiteral("📎 Добавить"), [self, slot] { if (self) runReported(self->attach(slot), QStringLiteral("документ сотрудника")); }, textLook());
            add->setObjectName(QStringLiteral("docAdd_%1").arg(slot));
            row->addWidget(add);
        } else {
            auto *open = new Btn(QStringLiteral("Открыть"), [self, slot] { if (self) self->open(slot); }, textLook());
            open->setObjectName(QStringLiteral("docOpen_%1").arg(slot));
            row->addWidget(open);
            auto *remove = new QToolButton;
            remove->setObjectName(QStringLiteral("docRemove_%1").arg(slot));
            remove->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
            remove->setToolTip(QStringLiteral("Убрать"));
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            connect(remove, &QToolButton::clicked, this, [self, slot] { if (self) runReported(self->remove(slot), QStringLiteral("документ сотрудника")); });
            row->addWidget(remove);
        }
        _column->addWidget(line);
    }
}

QCoro::Task<> EmployeeDocs::attach(qint64 slot)
{
    // attach and remove use the same key, "doc:3" for slot 3, so they shut each other out on one
    // slot while other slots stay free. The press is held until this coroutine ends, the picker
    // included.
    const Press press(this, QStringLiteral("doc:%1").arg(slot));
    if (!press)
        co_return;
    // Read before the picker opens, as _docs may be replaced while it is up. The title stays empty
    // if no slot matches.
    QString title;
    for (const EmployeeDoc &d : _docs)
        if (d.slot == slot)
            title = d.title;
    const QPointer<EmployeeDocs> self(this);
    const std::optional<PickedDoc> picked = co_await pickDoc(this, title);
    if (!self || !picked)
        co_return; // the picker told its own failure
    co_await write(EmployeeWrite::attachDoc(_id, slot, *picked), QStringLiteral("Документ добавлен"));
}

QCoro::Task<> EmployeeDocs::remove(qint64 slot)
{
    // A slot takes one change at a time: a double press removes once.
    const Press press(this, QStringLiteral("doc:%1").arg(slot));
    if (!press)
        co_return;
    co_await write(EmployeeWrite::removeDoc(_id, slot), QStringLiteral("Документ убран"));
}

QCoro::Task<> EmployeeDocs::write(QCoro::Task<QList<EmployeeDoc>> sent, QString done)
{
    // Taken before the wait, since the widget may be destroyed during it; from then on self tells
    // whether members may be touched.
    const QPointer<EmployeeDocs> self(this);
    const Failed failed = _failed;
    QList<EmployeeDoc> back;
    try {
        back = co_await std::move(sent);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (self && failed)
            failed(text);
        // A failed write leaves _docs and the rows as they were, so the same action can be tried
        // again.
        co_return;
    }
    if (!self)
        co_return;
    setDocs(back);
    sayOn(this, done);
}

void EmployeeDocs::open(qint64 slot)
{
    // A slot that is unknown or has no stored file matches nothing, and the call does nothing.
    for (const EmployeeDoc &d : _docs)
        if (d.slot == slot && d.fileId)
            runReported(openServerFile(this, *d.fileId), QStringLiteral("документ сотрудника"));
}
