/*
 * Builds a row that is one checkable button: two stacked labels on the left and a switch painted
 * by hand at the right end. The labels are child widgets in a layout, while the track and knob
 * exist only in paintEvent, so the layout's right margin must keep the text clear of what is
 * painted. A change of the checked state goes through toggled to the callback given at
 * construction.
 */
#include "screens/settings/settings_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/text_style.h"

namespace {

constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 22;
constexpr int kKnob = 16;

} // namespace

SettingsSwitch::SettingsSwitch(const QString &key, const QString &title, bool on, std::function<void(bool)> onChange,
                               QWidget *parent)
    : QAbstractButton(parent), _onChange(std::move(onChange))
{
    setObjectName(key);
    setCheckable(true);
    // Set before toggled is connected below, so the starting state does not call _onChange; a
    // later setChecked that changes the state does.
    setChecked(on);
    setText(title);
    setAttribute(Qt::WA_Hover);
    setEnabled(bool(_onChange));
    setCursor(_onChange ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Tl::Gap::icon, kTrackWidth + Tl::Gap::line, Tl::Gap::icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(Tl::Gap::subtitle);
    _title = textLabel(title, Tl::Text::bodyStrong, {.wrap = true});
    _subtitle = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true});
    _subtitle->hide();
    for (QLabel *l : {_title, _subtitle}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(l);
    }
    row->addLayout(column, 1);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        update();
        if (_onChange)
            _onChange(checked);
    });
}

void SettingsSwitch::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

QString SettingsSwitch::subtitle() const { return _subtitle->text(); }

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    // Title and grey line .......................... (==o)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    const QRectF track(width() - kTrackWidth - 1, mid - kTrackHeight / 2.0, kTrackWidth, kTrackHeight);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    p.setPen(isChecked() ? Qt::NoPen : QPen(Tl::outline, 1));
    p.setBrush(isChecked() ? QBrush(Tl::bronzeGradient(track)) : QBrush(Tl::field));
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    // Checked, the knob starts 40 - 3 - 16 = 21 px from the track's left end, with a 3 px gap on
    // the right; unchecked, the gap is on the left.
    const qreal x = isChecked() ? track.right() - 3 - kKnob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? Tl::text : Tl::muted);
    p.drawEllipse(QRectF(x, mid - kKnob / 2.0, kKnob, kKnob));
}
