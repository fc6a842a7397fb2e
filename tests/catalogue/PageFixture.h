/*
 * Gives each test a temporary base folder and globals pointing at it, writes GBK index files below
 * the pack folder there, and builds catalogue or media pages the way the main window does:
 * construct, OnCreated, size, show. Free helpers find a page's child controls by object name.
 * OpenedUrls captures browser addresses for as long as it lives.
 */
#pragma once
// Catalogue and media pages built as the main window builds them, on a temporary base folder with GBK
// index files written by the test.
#include "catalogue/ui/CatalogPage.h"
#include "catalogue/ui/MediaPage.h"
#include "kit/GroupphotoEx.h"
#include "kit/LabelEx.h"
#include "kit/ListboxEx.h"
#include "kit/SuperlistboxEx.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ui/Shell.h"
#include "support/TempDir.h"
#include "support/Workers.h"

#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A catalogue line of eight fields.
inline std::string CatalogLine(const std::string& name, const std::string& type = "资1",
                               const std::string& icon = "图1",
                               const std::string& url = "http://127.0.0.1/x") {
    return name + "----2024-05-01----1.5MB----" + type + "----" + icon + "----" + name + "的详情----" + name +
           "的用法----" + url;
}

inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    return QTest::qWaitFor(done, ms);
}

struct PageFixture {
    // The destructor body runs before members are destroyed, so background workers finish before
    // globals and the temporary folder go away.
    ~PageFixture() { WaitForWorkers(); }
    TempDir base;
    // Declared after base, so base already exists when the lambda reads its path.
    std::unique_ptr<Globals> globals = [this] {
        auto g = InitGlobals();
        g->BaseFolder.set(base.path());
        return g;
    }();

    // Writes `lines` joined by CRLF, in GBK, as the index file at `relative` below the pack folder.
    void writeIndex(const std::string& relative, const std::vector<std::string>& lines,
                    bool finalBreak = true) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        // Without the final break, {"a","b"} becomes "a\r\nb"; an empty list stays empty.
        if (!finalBreak && !text.empty())
            text.resize(text.size() - 2);
        const std::string path = base.path() + "澄岚工具箱资源/" + relative + "/资源.txt";
        // Creates the folder part of the path, everything before the last '/'.
        MakeDirectory(path.substr(0, path.rfind('/')));
        WriteFileBytes(path, ToGbk(text));
    }

    std::unique_ptr<CatalogPage> catalog(CatalogPageId id) {
        auto page = std::make_unique<CatalogPage>(id, *globals);
        page->OnCreated();
        page->resize(681, 400);
        page->show();
        return page;
    }
    std::unique_ptr<MediaPage> media(MediaPageId id) {
        auto page = std::make_unique<MediaPage>(id, *globals);
        page->OnCreated();
        page->resize(681, 400);
        page->show();
        return page;
    }
};

template <typename T> T* Control(QWidget* page, const char* name) {
    return page->findChild<T*>(QString::fromUtf8(name));
}
inline SuperlistboxEx* List(QWidget* page) {
    return Control<SuperlistboxEx>(page, "资源");
}
inline std::string Caption(QWidget* page, const char* label) {
    return Control<LabelEx>(page, label)->caption();
}
inline std::vector<std::string> Column(QWidget* page, int column) {
    // Rows are 1-based and run up to rowCount inclusive.
    std::vector<std::string> texts;
    for (int r = 1; r <= List(page)->rowCount(); ++r)
        texts.push_back(List(page)->cellTitle(r, column));
    return texts;
}

// Addresses handed to the browser, captured instead of opened.
struct OpenedUrls {
    std::mutex mutex;
    std::vector<std::string> urls;
    OpenedUrls() {
        SetUrlOpener([this](const std::string& url) {
            // The lock guards urls against get() reading while the opener appends.
            std::lock_guard lock(mutex);
            urls.push_back(url);
            return true;
        });
    }
    // Resets the opener so later calls cannot reach this destroyed object.
    ~OpenedUrls() { SetUrlOpener({}); }
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return urls;
    }
};
