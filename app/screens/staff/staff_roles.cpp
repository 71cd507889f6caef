#include "screens/staff/staff_roles.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/errors.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/clear_layout.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

constexpr int kLabelColumn = 260;
constexpr int kLabelColumnNarrow = 150;
constexpr int kRoleColumn = 110;

// The rights' names take what the view leaves beside one whole role column
// (their frozen copy covers as much once scrolled), between the narrow and
// the full width.
int labelWidthFor(int viewWidth)
{
    return qBound(kLabelColumnNarrow, viewWidth - kRoleColumn - 2 * Tl::Gap::line, kLabelColumn);
}

QString keyOf(const QString &role, const QString &code) { return role + QLatin1Char('|') + code; }

} // namespace

RightSwitch::RightSwitch(bool on, QWidget *parent) : QAbstractButton(parent), _on(on)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAccessibleName(on ? QStringLiteral("вкл") : QStringLiteral("выкл"));
}

void RightSwitch::setOn(bool on)
{
    if (on == _on)
        return;
    _on = on;
    setAccessibleName(on ? QStringLiteral("вкл") : QStringLiteral("выкл"));
    update();
}

void RightSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal opacity = isEnabled() ? 1.0 : 0.4;
    p.setOpacity(opacity);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(_on ? Tl::deepBronze : Tl::outline);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = track.height() - 4;
    const qreal x = _on ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(_on ? Tl::lightBronze : Tl::muted);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

FrozenNames::FrozenNames(QScrollArea *scroll, QWidget *matrix) : QWidget(scroll), _scroll(scroll), _matrix(matrix)
{
    setObjectName(QStringLiteral("rolesFrozenNames"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FrozenNames::sync);
    scroll->viewport()->installEventFilter(this);
    matrix->installEventFilter(this);
    hide();
}

QList<QLabel *> FrozenNames::cells() const
{
    QList<QLabel *> out;
    auto *grid = qobject_cast<QGridLayout *>(_matrix->layout());
    if (!grid)
        return out;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QLayoutItem *item = grid->itemAtPosition(row, 0))
            if (auto *label = qobject_cast<QLabel *>(item->widget()))
                out << label;
    return out;
}

QStringList FrozenNames::names() const
{
    QStringList out;
    if (isVisible())
        for (QLabel *cell : cells())
            out << cell->text();
    return out;
}

void FrozenNames::sync()
{
    const int shift = _scroll->horizontalScrollBar()->value();
    const QList<QLabel *> names = cells();
    int width = 0;
    for (QLabel *cell : names)
        width = qMax(width, cell->width());
    if (shift <= 0 || names.isEmpty()) {
        hide();
        return;
    }
    const QRect view = _scroll->viewport()->geometry();
    setGeometry(view.left(), view.top(), qMin(width + Tl::Gap::line, view.width()), view.height());
    show();
    raise();
    update();
}

bool FrozenNames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &FrozenNames::sync, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void FrozenNames::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The card's own fill, so the switches pass under the names.
    p.fillRect(rect(), Tl::surface);
    const QPoint offset = _matrix->mapTo(_scroll->viewport(), QPoint(0, 0));
    for (QLabel *cell : cells()) {
        QRect box = cell->geometry();
        box.moveTop(box.top() + offset.y());
        box.moveLeft(0);
        p.setFont(cell->font());
        p.setPen(cell->palette().color(cell->foregroundRole()));
        p.drawText(box, int(cell->alignment()) | Qt::TextWordWrap, cell->text());
    }
}

QString StaffRoles::noteFor(bool director)
{
    return director ? QStringLiteral("Права выдаёт директор. У директора всегда полный доступ.")
                    : QStringLiteral("Изменять права может только директор. У директора всегда полный доступ.");
}

StaffRoles::StaffRoles(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffRoles"));
    _director = isOwner(sessionController().session().me);
    auto *column = plainColumn(this);
    _view = AsyncView::make<RolesPayload>(
        &rolesProvider(), [this](const RolesPayload &payload) { return build(payload); },
        [this](QWidget *, const RolesPayload &payload) { fill(payload); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("rolesError"));
    _view->setRetryShown(false);
    column->addWidget(_view);
    // A role whose list went through waits for a read that brings it back:
    // after a failed one the shown list is the old one, and the next switch
    // would send it and undo the change just made.
    connect(&rolesProvider(), &ProviderBase::settled, this, [this] {
        if (_sent.isEmpty() || rolesProvider().readFailed())
            return;
        for (const QString &role : std::as_const(_sent))
            _pending.remove(role);
        _sent.clear();
        syncEnabled();
    });
}

QWidget *StaffRoles::build(const RolesPayload &payload)
{
    auto *body = new QWidget;
    auto *column = plainColumn(body, Tl::Gap::line);
    auto *note = hintLabel(noteFor(_director));
    note->setObjectName(QStringLiteral("rolesNote"));
    column->addWidget(note);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("rolesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The card shows through; the matrix scrolls sideways only, as tall as it is.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    _scroll = scroll;
    _matrix = new QWidget;
    _matrix->setObjectName(QStringLiteral("rolesMatrix"));
    _matrix->setAutoFillBackground(false);
    _grid = new QGridLayout(_matrix);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setHorizontalSpacing(Tl::Gap::line);
    _grid->setVerticalSpacing(Tl::Gap::item);
    scroll->setWidget(_matrix);
    _matrix->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);
    _frozen = new FrozenNames(scroll, _matrix);
    auto *card = new TlCard(scroll);
    card->setObjectName(QStringLiteral("rolesCard"));
    column->addWidget(card);
    // A new body: the cells of the last one went with it.
    _switches.clear();
    _shape.clear();
    fill(payload);
    return body;
}

// What the matrix's cells show: the roles and the rights, not who holds what.
QStringList StaffRoles::shapeOf(const RolesPayload &payload)
{
    QStringList out;
    for (const RoleRights &r : Rights::columns(payload))
        out << r.role + QLatin1Char('=') + r.label;
    for (const Rights::Group &g : Rights::groups(payload)) {
        out << QStringLiteral("#") + g.category;
        for (const Permission &p : g.permissions)
            out << p.code + QLatin1Char('=') + p.label;
    }
    return out;
}

void StaffRoles::fill(const RolesPayload &payload)
{
    if (!_grid)
        return;
    const QList<RoleRights> roles = Rights::columns(payload);
    const QStringList shape = shapeOf(payload);
    _roles = roles;
    // The same roles and rights read again (after a switch): only the
    // switches move, so the table stands still under the eye.
    if (!_switches.isEmpty() && shape == _shape) {
        for (const RoleRights &role : roles)
            for (auto it = _switches.constBegin(); it != _switches.constEnd(); ++it)
                if (it.key().section(QLatin1Char('|'), 0, 0) == role.role)
                    it.value()->setOn(role.permissions.contains(it.key().section(QLatin1Char('|'), 1)));
        syncEnabled();
        return;
    }
    _shape = shape;
    const int sideways = _scroll->horizontalScrollBar()->value();
    clearLayout(_grid);
    _switches.clear();
    auto *head = textLabel(QStringLiteral("Право"), Tl::Text::noteStrong.withColor(Tl::muted), {.wrap = true});
    _grid->addWidget(head, 0, 0);
    for (int c = 0; c < roles.size(); ++c) {
        auto *label = textLabel(roles[c].label, Tl::Text::noteStrong.withColor(Tl::muted), {.wrap = true, .align = Qt::AlignCenter});
        label->setObjectName(QStringLiteral("roleHead_") + roles[c].role);
        label->setMinimumWidth(kRoleColumn);
        _grid->addWidget(label, 0, c + 1);
    }
    int row = 1;
    const QPointer<StaffRoles> self(this);
    for (const Rights::Group &g : Rights::groups(payload)) {
        auto *category = textLabel(g.category, Tl::Text::labelStrong.withColor(Tl::bronze).withWeight(QFont::Bold),
                                   {.wrap = true});
        category->setObjectName(QStringLiteral("rightsGroup"));
        _grid->addWidget(category, row++, 0);
        for (const Permission &p : g.permissions) {
            auto *label = textLabel(p.label, Tl::Text::label, {.wrap = true});
            label->setObjectName(QStringLiteral("right_") + p.code);
            _grid->addWidget(label, row, 0);
            for (int c = 0; c < roles.size(); ++c) {
                const QString role = roles[c].role;
                auto *sw = new RightSwitch(roles[c].permissions.contains(p.code));
                sw->setObjectName(QStringLiteral("switch_%1_%2").arg(role, p.code));
                const QString code = p.code;
                // The role's list as last read, not as when the cell was made.
                connect(sw, &QAbstractButton::clicked, this, [self, role, code, sw] {
                    if (!self)
                        return;
                    for (const RoleRights &r : std::as_const(self->_roles))
                        if (r.role == role)
                            runReported(self->toggle(r, code, !sw->on()), QStringLiteral("права роли"));
                });
                _switches.insert(keyOf(role, p.code), sw);
                _grid->addWidget(sw, row, c + 1, Qt::AlignCenter);
            }
            ++row;
        }
    }
    _grid->setColumnStretch(roles.size() + 1, 1);
    // Height the matrix gets beyond its rows goes below them, never into the
    // heads or a right's row.
    _grid->setRowStretch(row, 1);
    // Cells added to a matrix already on screen stay hidden until a queued
    // show, and a hidden cell has no size: shown now, the height below counts
    // them instead of collapsing the card to its headless strip.
    for (int i = 0; i < _grid->count(); ++i)
        if (QWidget *cell = _grid->itemAt(i)->widget())
            cell->setVisible(true);
    _labelWidth = 0;
    syncLabelWidth();
    _grid->invalidate();
    _grid->activate();
    syncHeight();
    _scroll->horizontalScrollBar()->setValue(sideways);
    syncEnabled();
    if (_frozen)
        _frozen->sync();
}

void StaffRoles::syncLabelWidth()
{
    if (!_scroll || !_grid)
        return;
    const int width = labelWidthFor(_scroll->viewport()->width());
    if (width == _labelWidth)
        return;
    _labelWidth = width;
    // The names wrap within the column, however long: a name never pushes
    // the roles out of the view.
    for (int row = 0; row < _grid->rowCount(); ++row)
        if (QLayoutItem *item = _grid->itemAtPosition(row, 0))
            if (QWidget *cell = item->widget())
                cell->setFixedWidth(width);
}

void StaffRoles::syncHeight()
{
    if (!_scroll || !_matrix || !_grid)
        return;
    // The heads and the rights' names wrap: the matrix is as tall as it is at
    // the width it gets, not as its plain size hint says (that cut the heads
    // and the last rows).
    const int width = qMax(_scroll->viewport()->width(), _matrix->minimumSizeHint().width());
    const int tall = qMax(_matrix->sizeHint().height(),
                          _grid->hasHeightForWidth() ? _grid->totalHeightForWidth(width) : 0);
    const int height = tall + _scroll->horizontalScrollBar()->sizeHint().height();
    if (_scroll->height() != height || _scroll->minimumHeight() != height)
        _scroll->setFixedHeight(height);
}

bool StaffRoles::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _matrix && event->type() == QEvent::Resize)
        syncHeight();
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize)
        syncLabelWidth();
    return QWidget::eventFilter(watched, event);
}

void StaffRoles::syncEnabled()
{
    // A switch that waits is disabled; were it the focused one, Qt would
    // hand the focus to the next switch and scroll the matrix to it, so
    // the next click would miss. The matrix holds the focus meanwhile and
    // gives it back once the role is live again.
    QWidget *focused = QApplication::focusWidget();
    for (auto it = _switches.constBegin(); it != _switches.constEnd(); ++it) {
        const QString role = it.key().section(QLatin1Char('|'), 0, 0);
        const bool enabled = _director && !_pending.contains(role);
        if (!enabled && it.value() == focused) {
            _focusBack = it.key();
            setFocus(Qt::OtherFocusReason);
            focused = nullptr;
        }
        it.value()->setEnabled(enabled);
    }
    if (!_focusBack.isEmpty() && hasFocus())
        if (RightSwitch *back = _switches.value(_focusBack); back && back->isEnabled()) {
            _focusBack.clear();
            back->setFocus(Qt::OtherFocusReason);
        }
}

RightSwitch *StaffRoles::switchOf(const QString &role, const QString &code) const
{
    return _switches.value(keyOf(role, code));
}

QCoro::Task<> StaffRoles::toggle(RoleRights role, QString code, bool on)
{
    // One change of a role's rights at a time.
    const Press press(this, QStringLiteral("role:") + role.role);
    if (!press || !_director || _pending.contains(role.role))
        co_return;
    _pending.insert(role.role);
    syncEnabled();
    const QPointer<StaffRoles> self(this);
    const QStringList list = Rights::switched(role.permissions, code, on);
    try {
        co_await Rights::putRole(role.role, list);
        if (!self)
            co_return;
        _sent.insert(role.role);
        toast(this, QStringLiteral("Права роли «%1» сохранены").arg(role.label));
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (!self)
            co_return;
        // Nothing was changed: the role's switches are live again as loaded.
        _pending.remove(role.role);
        syncEnabled();
        toast(this, text);
    }
}
