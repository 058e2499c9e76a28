#pragma once
// How a model told its views that rows left: one layout change for a removal
// in one pass, a rowsRemoved for each range otherwise.
#include <QAbstractItemModel>
#include <QObject>

struct RemovalSignals {
  int rowsRemoved = 0, layoutChanged = 0, resets = 0;
  QObject counting;  // the connections end with the counter

  explicit RemovalSignals(QAbstractItemModel* m) {
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, &counting, [this] { ++rowsRemoved; });
    QObject::connect(m, &QAbstractItemModel::layoutChanged, &counting, [this] { ++layoutChanged; });
    QObject::connect(m, &QAbstractItemModel::modelReset, &counting, [this] { ++resets; });
  }
  bool OnePass() const { return rowsRemoved == 0 && layoutChanged == 1 && resets == 0; }
};
