/*
 * Builds and styles the widgets that dialogs share and handles their common keys. The builders
 * stack: heldButton makes its frame with panel and its button with pushButton, so font and caption
 * are set in one place. Widgets made here belong to the parent passed in, which deletes them.
 */
#include "dialog_parts.h"

#include "platform/forms/colours.h"
#include "platform/forms/fonts.h"
#include "platform/forms/twips.h"

#include <QKeyEvent>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>

namespace platform::forms {

void dialogGrey(QWidget* w) {
    QPalette grey = w->palette();
    grey.setColor(QPalette::Window, kDialogGrey);
    w->setPalette(grey);
    // Without this a child widget does not paint its own Window colour.
    w->setAutoFillBackground(true);
}

Panel3D* panel(PanelKind kind, QWidget* parent, const QString& caption) {
    auto* p = new Panel3D(kind, parent);
    p->setCaption(caption);
    p->setFont(sansSerif(8.25, true));
    return p;
}

QPushButton* pushButton(QWidget* parent, const QString& caption, double points, bool autoDefault) {
    auto* b = new QPushButton(caption, parent);
    b->setFont(sansSerif(points, true));
    b->setAutoDefault(autoDefault);
    return b;
}

QPushButton* heldButton(QWidget* parent, const QRect& holder, const QRect& button, const QString& caption,
                        double points) {
    Panel3D* frame = panel(PanelKind::Buttons, parent);
    placeTwips(frame, holder.x(), holder.y(), holder.width(), holder.height());
    QPushButton* b = pushButton(frame, caption, points);
    placeTwips(b, button.x(), button.y(), button.width(), button.height());
    return b;
}

QLineEdit* passwordBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    // 45 is the character code of "-".
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 45; }"));
    return box;
}

void tabOrder(std::initializer_list<QWidget*> chain) {
    QWidget* before = nullptr;
    for (QWidget* w : chain) {
        // Qt links widgets in pairs: a chain of a, b, c becomes (a, b), then (b, c).
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}

bool dialogKey(QObject* watched, const QKeyEvent* key, const std::function<void()>& onEscape) {
    if (key->key() == Qt::Key_Escape) {
        onEscape();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        if (auto* b = qobject_cast<QPushButton*>(watched)) {
            // A disabled button ignores click(), yet the key still counts as taken.
            b->click();
            return true;
        }
    }
    return false;
}

}  // namespace platform::forms
