#ifndef TESTS_COMMON_CHILD_H
#define TESTS_COMMON_CHILD_H

// A panel's named child widget; a name the form no longer has stops the test at once rather than
// letting it dereference null.

#include <QObject>

template <typename T> T* child(QObject& o, const char* name)
{
    T* w = o.findChild<T*>(name);
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

#endif
