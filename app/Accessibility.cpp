/*
 * Gives screen readers an interface for the About box's link and for every widget tagged with an
 * "accessibleRole" property, through one factory installed at most once. SetAccessible stores the
 * role and the name on the widget, and WindowInterfaces reads them back whenever Qt asks for an
 * interface.
 */
#include "Accessibility.h"

#include "AboutBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The About box's link: a link that opens the maker's page when pressed.
class TAccessibleLink : public QAccessibleWidget {
public:
  explicit TAccessibleLink(TWebLabel *link) : QAccessibleWidget(link, QAccessible::Link) {}

  // With no accessible name set, the label's text stands in. The Value is the full URL, so a
  // reader can tell where the link leads.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<TWebLabel *>(widget())->text();
    if (t == QAccessible::Value)
      return static_cast<TWebLabel *>(widget())->Url().toString();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  // The press action goes through TWebLabel::Open, so a failed open emits notOpened just as a
  // click does.
  void doAction(const QString &action) override {
    if (action == pressAction())
      static_cast<TWebLabel *>(widget())->Open();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface *WindowInterfaces(const QString &className, QObject *object) {
  Q_UNUSED(className);
  if (!object || !object->isWidgetType())
    return nullptr;
  auto *widget = static_cast<QWidget *>(object);
  if (auto *link = qobject_cast<TWebLabel *>(widget))
    return new TAccessibleLink(link);
  const QVariant role = widget->property("accessibleRole");
  if (role.isValid())
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
  // Null lets Qt fall back to its other factories and built-in interfaces.
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  // A function-local static runs its initialiser only once, even under concurrent first calls, so
  // the factory is never added twice.
  static const bool installed = [] {
    QAccessible::installFactory(WindowInterfaces);
    return true;
  }();
  Q_UNUSED(installed);
}

void SetAccessible(QWidget *widget, const char *name, int role) {
  // The role first: naming a widget may already make its interface.
  if (role >= 0)
    widget->setProperty("accessibleRole", role);
  widget->setAccessibleName(QString::fromUtf8(name));
}
