#pragma once
// What a screen-reader user reaches: finds controls through the accessibility tree by role and
// name (only those shown), and runs their accessibility actions, for the Qt Quick Tests.
#include <QAccessible>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>

class AccessibilityProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The first shown control of `role` ("button", "checkbox", "radio", "tab", "slider", "dialog",
    // "text") named `name` in the window of `within`; null when there is none.
    Q_INVOKABLE QObject *find(QQuickItem *within, const QString &role, const QString &name) const
    {
        if (!within || !within->window())
            return nullptr;
        return search(QAccessible::queryAccessibleInterface(within->window()), roleFor(role), name);
    }
    // The names of the shown controls of `role`, in tree order.
    Q_INVOKABLE QStringList names(QQuickItem *within, const QString &role) const
    {
        QStringList found;
        if (within && within->window())
            collect(QAccessible::queryAccessibleInterface(within->window()), roleFor(role), found);
        return found;
    }
    // Runs the accessibility action ("Press", "Increase", "Decrease", "Toggle"); false when the
    // control does not offer it.
    Q_INVOKABLE bool act(QObject *control, const QString &action) const
    {
        QAccessibleInterface *iface = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
        if (!actions || !actions->actionNames().contains(action))
            return false;
        actions->doAction(action);
        return true;
    }
    Q_INVOKABLE bool isChecked(QObject *control) const
    {
        QAccessibleInterface *iface = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        return iface && iface->state().checked;
    }
    Q_INVOKABLE QVariant value(QObject *control) const
    {
        QAccessibleInterface *iface = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        return iface && iface->valueInterface() ? iface->valueInterface()->currentValue() : QVariant();
    }

private:
    static QAccessible::Role roleFor(const QString &role)
    {
        static const QHash<QString, QAccessible::Role> roles{
            {QStringLiteral("button"), QAccessible::Button},     {QStringLiteral("checkbox"), QAccessible::CheckBox},
            {QStringLiteral("radio"), QAccessible::RadioButton}, {QStringLiteral("tab"), QAccessible::PageTab},
            {QStringLiteral("slider"), QAccessible::Slider},     {QStringLiteral("dialog"), QAccessible::Dialog},
            {QStringLiteral("text"), QAccessible::EditableText},
        };
        return roles.value(role, QAccessible::NoRole);
    }
    static bool shown(QAccessibleInterface *iface) { return iface && iface->isValid() && !iface->state().invisible; }

    static QObject *search(QAccessibleInterface *iface, QAccessible::Role role, const QString &name)
    {
        if (!iface)
            return nullptr;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!shown(child))
                continue;
            if (child->role() == role && child->text(QAccessible::Name) == name)
                return child->object();
            if (QObject *found = search(child, role, name))
                return found;
        }
        return nullptr;
    }
    static void collect(QAccessibleInterface *iface, QAccessible::Role role, QStringList &found)
    {
        if (!iface)
            return;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!shown(child))
                continue;
            if (child->role() == role)
                found << child->text(QAccessible::Name);
            collect(child, role, found);
        }
    }
};
