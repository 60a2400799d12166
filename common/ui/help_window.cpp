/*
 * Shows an HTML help page from the data files in a QTextBrowser that is a window of its own. The
 * window is found again by an object name built from the file name, so each owner keeps one window
 * per page. A missing file is reported and gives nullptr.
 */
#include "common/ui/help_window.h"

#include "common/installed_files.h"
#include "common/message_box.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace lumenset {

using namespace Qt::StringLiterals;

QWidget *ShowHelpPage(QWidget *owner, const QString &fileName, const QString &title)
{
    const QString path = DataFilePath(fileName);
    if (!QFileInfo(path).isFile()) {
        PresentMessage({title, u"ﾍﾙﾌﾟ ﾌｧｲﾙが見つかりません:\n"_s + path, MessageIcon::Information, MessageButtons::Ok});
        return nullptr;
    }
    // One help window per owner, found again by its object name.
    const QString name = u"helpWindow:"_s + fileName;
    // Only the owner's direct children are searched; with no owner a new window is made on every
    // call.
    auto *browser = owner ? owner->findChild<QTextBrowser *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!browser) {
        browser = new QTextBrowser(owner);
        browser->setObjectName(name);
        browser->setWindowFlag(Qt::Window);
        // The browser is deleted when closed, so the next call for the same page builds a new one.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setOpenExternalLinks(true);
        browser->resize(720, 640);
    }
    browser->setSource(QUrl::fromLocalFile(path));
    const QString pageTitle = browser->documentTitle();
    // The page's own title is used when it has one; otherwise the caption passed in is used.
    browser->setWindowTitle(pageTitle.isEmpty() ? title : pageTitle);
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}

} // namespace lumenset
