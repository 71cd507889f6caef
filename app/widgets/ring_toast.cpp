#include "widgets/ring_toast.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/alert_sound.h"
#include "core/platform.h"
#include "widgets/toast.h"

void ringToast(QWidget *context, const QString &text)
{
    QPointer<QWidget> guard(context);
    QTimer::singleShot(0, context, [guard, text] {
        if (!guard)
            return;
        AlertSound::play();
        Platform::haptics().pulse();
        toast(guard, text);
    });
}
