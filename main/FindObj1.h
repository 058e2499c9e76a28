#pragma once
// The chooser: a list of texts, each with an attached value, narrowed by a
// filter edit; the caller reads the value of the item the user confirms.
//
// Use: create, set the caption, add the items, ExecModal; only when it
// returns QDialog::Accepted read SelectedKey() or Selected<T>(); then destroy
// it (with it go the objects handed to AddOwnedObject). Items added before the
// dialog is shown are filtered at once; no re-binding of the filter is needed.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QListView;
class QPushButton;
class FindObjItems;

class TFindObj : public QDialog {
  Q_OBJECT
 public:
  explicit TFindObj(QWidget* parent = nullptr);
  ~TFindObj() override;

  // Removes every item (owned objects stay until the dialog goes).
  void ClearItems();
  // An item whose attached value is an integer key (a payment code, a
  // template id); key 0 is the null value and cannot be confirmed.
  void AddItem(const QString& text, int64_t key);
  // An item whose attached value is an object, usually one handed to
  // AddOwnedObject; nullptr cannot be confirmed.
  void AddItem(const QString& text, const void* object);
  // The dialog keeps the object until it is destroyed; returns it.
  template <class T>
  T* AddOwnedObject(std::unique_ptr<T> object) {
    T* raw = object.get();
    owned_.emplace_back(std::move(object));
    return raw;
  }

  // Shows "Obriši šablon" (which then also answers Escape); its click asks,
  // runs deleteTemplate with the selected item's key (which deletes and
  // commits, or throws and changes nothing), tells the user and removes the
  // item. The dialog stays open.
  void ShowTemplateDelete(std::function<void(int64_t id)> deleteTemplate);

  // Items shown under the current filter, and the selected one among them.
  int ItemCount() const;
  int SelectedIndex() const;  // -1 for none
  int64_t SelectedKey() const;
  const void* SelectedObject() const;
  template <class T>
  const T* Selected() const {
    return static_cast<const T*>(SelectedObject());
  }

  void FormShow();
  void BitBtn1Click();  // confirm: closes with OK only over a selected non-null item
  void BitBtn4Click();  // delete the selected template

  QLineEdit* FilterText = nullptr;
  QListView* Lista = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QPushButton* BitBtn4 = nullptr;  // "Obriši šablon", hidden unless ShowTemplateDelete

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HasConfirmableSelection() const;
  void ApplyFilter(const QString& text);

  FindObjItems* items_ = nullptr;
  std::vector<std::shared_ptr<void>> owned_;
  std::function<void(int64_t)> deleteTemplate_;
};
