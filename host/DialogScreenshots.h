// Pictures of the selection dialog while the control's Show runs it. Made
// and started before Show, the object watches on a timer for the dialog to
// open (it is the host's QApplication's modal widget then), renders it as it
// is right after opening into a PNG file, opens the Fields picker ("New...")
// and the Browse Data window ("&Browse Data...", the current range's field)
// with their buttons as a user would and renders each, cancels each window it
// opened and finally the dialog itself, so that Show returns false.
//
// Controls are found by their object names "id<control id>" of the dialog
// templates: the tab strip 8193 marks the selection dialog; 4129 "New...",
// 4103 "&Browse Data...", 2 Cancel.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace movrel::host {

struct ScreenshotFiles {
    QString selection;  // the dialog as opened; empty: none
    QString fields;     // the Fields picker
    QString browse;     // the Browse Data window

    bool Any() const { return !selection.isEmpty() || !fields.isEmpty() || !browse.isEmpty(); }
};

class DialogScreenshots : public QObject {
public:
    explicit DialogScreenshots(ScreenshotFiles files);
    ~DialogScreenshots() override;

    // Starts watching; call before Show, with the QApplication made.
    void Start();
    // After Show returned: ComponentError when a window did not open or a
    // picture could not be written (the windows are cancelled all the same).
    void Finish() const;

    // The object names of the controls it uses.
    static constexpr char kTabStripName[] = "id8193";
    static constexpr char kNewButtonName[] = "id4129";
    static constexpr char kBrowseButtonName[] = "id4103";
    static constexpr char kCancelButtonName[] = "id2";

private:
    // One step of the run: it looks at the windows on each tick and acts once
    // what it waits for is there, answering true when it is done.
    struct Step {
        std::string awaited;  // for the message when it never comes
        std::function<bool()> run;
    };

    void Tick();
    void Fail(const std::string& problem);
    bool Settled(QWidget* window);
    bool FindSelectionDialog();
    bool TakePicture(QWidget* window, const QString& file);
    bool PressButton(const char* buttonName, const std::string& window);
    bool PictureOfOpenedWindow(const QString& file, const std::string& window);
    bool CancelEverything();

    ScreenshotFiles files_;
    QTimer timer_;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    int ticksInStep_ = 0;
    QPointer<QDialog> selection_;
    QPointer<QWidget> seen_;      // seen visible on the last tick
    bool pressReturned_ = false;  // the last button press has returned
    std::string problem_;
};

}  // namespace movrel::host
