#pragma once
// The update-progress window and the self-update it runs: the version prompt at the end of the first
// fill, the update page, the download of the new build, its signature check and the way out.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class UpdateWindow;
}
struct Globals;
class Timer;
class EditboxEx;
class ProgressbarEx;
class ButtonEx;
class LabelEx;

struct UpdateSettings {
    std::string updatePageAddress;
    std::string productSiteAddress; // opened on the way out; its host is named in the notes
    std::string runFolder;          // folder of the running build; empty: the executable's folder
    std::string publicKey;          // the key that signs new builds (base64 line); empty: none is installed
};

// State shared by the window, its workers and the download manager's thread, so none of them holds a
// pointer to a window that may be gone.
struct UpdateRun;

class UpdateWindow : public QWidget {
    Q_OBJECT
  public:
    explicit UpdateWindow(QWidget* parent = nullptr);
    ~UpdateWindow() override;
    void UpdateWindowOnCreated();

    // Wires the window to the program: its state, the settings, and the windows the prompt hides when
    // the update starts (the six pages, then the main window).
    void attach(Globals& globals, UpdateSettings settings, const std::vector<QWidget*>& hiddenInOrder);
    // PromptForUpdate for a worker to run (the last step of the first fill).
    std::function<void()> promptForUpdateRoutine() const;

    void UpdateWindowOnProgressTimer();
    void UpdateWindowOnMainButton();
    void UpdateWindowOnBackupButton();
    // false keeps the window open.
    bool UpdateWindowOnClosing();

    EditboxEx* notes() const;
    LabelEx* percentLine() const;
    LabelEx* stateLine() const;
    ProgressbarEx* progressBar() const;
    ButtonEx* backupButton() const;
    ButtonEx* mainButton() const;
    Timer* progressTimer() const { return 时钟1; }

    // The end of the download on the window thread: the finish, or the refusal of a download that was not
    // installed, with the state line's text. Either makes the display final.
    void showFinish();
    void showRefusal(const std::string& state, const std::string& text);
    // The update page gave no download address: the state line says so and the notes stay empty.
    void showUpdateInfoUnread();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Cleanup();
    // Nothing was installed: the windows the update hid come back, the main window first.
    void returnToMainWindow();
    std::string runPath(const std::string& name) const;

    std::unique_ptr<Ui::UpdateWindow> ui_;
    Timer* 时钟1 = nullptr;
    std::shared_ptr<UpdateRun> run_;
    bool finished_ = false;
    bool refused_ = false;
    bool infoUnread_ = false;
};

// The routines that run off the window thread, on the shared state.
void PromptForUpdate(const std::shared_ptr<UpdateRun>& run);
void StartSelfUpdateThread(const std::shared_ptr<UpdateRun>& run);
void StartSelfUpdate(const std::shared_ptr<UpdateRun>& run);
int OnUpdateDownloadEvent(UpdateRun& run, int type, int task, std::int64_t value, int fourth, int fifth);
