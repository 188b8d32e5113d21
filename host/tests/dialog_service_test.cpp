/*
 * Runs the dialog service's operations against a fake DialogPort that stores each request together
 * with its callback, so that the test can answer as the user. start() makes the call and turns the
 * GLib main loop until a dialog is requested or the call is already settled. The test then invokes
 * the stored callback and waits on the catcher. Choices leave their mark in m_granted, which the
 * service shares with the fixture and which the tests query through core::check_path.
 */
#include "services/dialog_service.hpp"

#include <gtest/gtest.h>

#include "core/path_scope.hpp"
#include "reply_catcher.hpp"
#include "temp_folder.hpp"

namespace quillbox::services {
namespace {

using nlohmann::json;
using testing::ReplyCatcher;
using testing::TempFolder;

// Records what the service asks for; the test answers as the user would.
class FakeDialogs final : public DialogPort {
 public:
  // Keeps the callback without calling it, which leaves the dialog "open" for as long as the test
  // wants to inspect the state before an answer.
  void choose_files_to_open(const OpenDialogRequest& request, std::function<void(std::vector<std::string>)> chosen) override {
    opened.push_back(request);
    open_answer = std::move(chosen);
  }
  void choose_file_to_save(const SaveDialogRequest& request, std::function<void(std::optional<std::string>)> chosen) override {
    saved.push_back(request);
    save_answer = std::move(chosen);
  }
  void show_message(const std::string& title, const std::string& text, std::function<void()> closed) override {
    messages.emplace_back(title, text);
    close_message = std::move(closed);
  }

  // Requests pile up over a whole test, while each callback below holds only the latest one. Tests
  // that open several dialogs therefore look at back().
  std::vector<OpenDialogRequest> opened;
  std::vector<SaveDialogRequest> saved;
  std::vector<std::pair<std::string, std::string>> messages;
  std::function<void(std::vector<std::string>)> open_answer;
  std::function<void(std::optional<std::string>)> save_answer;
  std::function<void()> close_message;
};

// The nested braces become [{"name":"CSV","extensions":["csv"]}], a list holding one filter
// object.
const json csv_filters = json::array({{{"name", "CSV"}, {"extensions", {"csv"}}}});

class DialogServiceTest : public ::testing::Test {
 protected:
  // Starts the call and runs the main loop until the dialog is asked for (its starting place is
  // worked out on a worker thread first).
  ReplyCatcher start(const std::string& operation, json args) {
    // A callback left from an earlier start() in the same test would end the loop below at once,
    // before the new dialog had been requested.
    m_dialogs.open_answer = nullptr;
    m_dialogs.save_answer = nullptr;
    m_dialogs.close_message = nullptr;
    ReplyCatcher catcher;
    m_service.operations.at(operation)(core::OperationCall{std::move(args), {}}, catcher.reply());
    // Settlement has to end the loop too, because a call refused for its arguments never opens a
    // dialog. Passing TRUE lets the iteration sleep until a source is ready, so the loop does not
    // spin.
    while (!catcher.settled() && !m_dialogs.open_answer && !m_dialogs.save_answer && !m_dialogs.close_message) {
      g_main_context_iteration(nullptr, TRUE);
    }
    return catcher;
  }

  // Whether the file service's path check would let `path` through for `access` on the grants alone.
  bool granted(const std::string& path, core::FileAccess access) const {
    // With an empty scope and no directory variables, nothing but m_granted can make the check
    // succeed.
    return core::check_path(path, access, core::PathScope{}, core::DirectoryVariables{}, m_granted).has_value();
  }

  TempFolder m_root;
  FakeDialogs m_dialogs;
  core::GrantedPaths m_granted;
  // Declared last so that it is built after the dialogs and grants it works with, and destroyed
  // before them.
  core::ServiceEntry m_service = make_dialog_service(m_dialogs, m_granted, "");
};

TEST_F(DialogServiceTest, AnOpenedFileIsGrantedForReadingBeforeTheCallResolves) {
  const std::string chosen = m_root.write("elsewhere/accounts.csv", "a,b\n");
  ReplyCatcher catcher = start("open", {{"multiple", false}, {"filters", csv_filters}});
  ASSERT_EQ(m_dialogs.opened.size(), 1u);
  const OpenDialogRequest& request = m_dialogs.opened[0];
  EXPECT_FALSE(request.multiple);
  EXPECT_FALSE(request.title.has_value());
  EXPECT_FALSE(request.folder.has_value());
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].name, "CSV");
  EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"csv"});
  // Baseline: asking for the dialog grants nothing, so a later success must come from the user's
  // answer.
  EXPECT_FALSE(granted(chosen, core::FileAccess::read));

  bool granted_when_settled = false;
  m_dialogs.open_answer({chosen});
  // The answer alone does not settle the call. More main loop turns are needed, and that gap is
  // what lets the test look at the grant at the very turn of settlement.
  ASSERT_FALSE(catcher.settled());
  // Check the grant at the moment the page would learn the answer.
  while (!catcher.settled()) {
    g_main_context_iteration(nullptr, TRUE);
    if (catcher.settled()) granted_when_settled = granted(chosen, core::FileAccess::read);
  }
  EXPECT_EQ(catcher.wait(), json(chosen));
  EXPECT_TRUE(granted_when_settled);
  // Picked to be read, so it may be read and tested, never replaced.
  EXPECT_TRUE(granted(chosen, core::FileAccess::look));
  EXPECT_FALSE(granted(chosen, core::FileAccess::write));
  EXPECT_FALSE(granted(chosen, core::FileAccess::create_folder));
}

TEST_F(DialogServiceTest, CancellingEitherDialogResolvesWithNullAndGrantsNothing) {
  ReplyCatcher opened = start("open", {{"filters", csv_filters}});
  // An open dialog reports cancelling as an empty list and a save dialog as nullopt; the page gets
  // null for both.
  m_dialogs.open_answer({});
  EXPECT_EQ(opened.wait(), json(nullptr));

  ReplyCatcher saved = start("save", {{"filters", csv_filters}, {"defaultPath", "accounts.csv"}});
  m_dialogs.save_answer(std::nullopt);
  EXPECT_EQ(saved.wait(), json(nullptr));
  // Asking for look access is enough here, since files picked for reading and files picked for
  // writing are both granted it.
  EXPECT_TRUE(m_granted.patterns(core::FileAccess::look).empty());
}

TEST_F(DialogServiceTest, SaveProposesTheDefaultPathAndGrantsTheNewFileForWriting) {
  const std::string folder = m_root.make_folder("exports");
  struct Case {
    std::string default_path;
    std::optional<std::string> folder;
    std::optional<std::string> name;
  };
  // A bare name gives only a proposed name, an existing folder gives only a starting folder, and a
  // file path is split: folder + "/backup.csv" opens in that folder with "backup.csv" proposed.
  const Case cases[] = {
      {"accounts.csv", std::nullopt, "accounts.csv"},
      {folder, folder, std::nullopt},
      {folder + "/backup.csv", folder, "backup.csv"},
  };
  for (const Case& c : cases) {
    ReplyCatcher catcher = start("save", {{"filters", csv_filters}, {"defaultPath", c.default_path}});
    // If the call had been refused, start() would return with this callback still empty, and
    // calling an empty std::function throws.
    ASSERT_TRUE(m_dialogs.save_answer) << c.default_path;
    EXPECT_EQ(m_dialogs.saved.back().folder, c.folder) << c.default_path;
    EXPECT_EQ(m_dialogs.saved.back().name, c.name) << c.default_path;
    EXPECT_EQ(m_dialogs.saved.back().filters.size(), 1u);
    m_dialogs.save_answer(std::nullopt);
    // Lets the cancelled call finish before the next case starts, so that its settlement does not
    // fall into the next case's loop.
    catcher.wait();
  }

  const std::string new_file = folder + "/new.csv";
  ReplyCatcher catcher = start("save", {{"defaultPath", "accounts.csv"}});
  m_dialogs.save_answer(new_file);
  EXPECT_EQ(catcher.wait(), json(new_file));
  EXPECT_TRUE(granted(new_file, core::FileAccess::write));
  EXPECT_TRUE(granted(new_file, core::FileAccess::look));
  // The grant covers the one chosen file and does not spread to its neighbours in the folder.
  EXPECT_FALSE(granted(folder + "/other.csv", core::FileAccess::write));
  // Picked to be written, so a file already there is not handed to the page to read.
  EXPECT_FALSE(granted(new_file, core::FileAccess::read));
  EXPECT_FALSE(granted(new_file, core::FileAccess::create_folder));
}

TEST_F(DialogServiceTest, MessageBoxIsTitledWithTheProductNameAndSettlesWhenClosed) {
  // No title is passed, so the expected "Quillbox" is the service's default.
  ReplyCatcher catcher = start("message", {{"message", "エクスポート完了"}});
  ASSERT_EQ(m_dialogs.messages.size(), 1u);
  EXPECT_EQ(m_dialogs.messages[0], (std::pair<std::string, std::string>{"Quillbox", "エクスポート完了"}));
  EXPECT_FALSE(catcher.settled());
  m_dialogs.close_message();
  EXPECT_EQ(catcher.wait(), json(nullptr));
}

TEST_F(DialogServiceTest, OptionsOfTheWrongShapeRejectWithoutADialog) {
  struct Case {
    std::string operation;
    json args;
    std::string error;
  };
  // Each case has one bad option, and the message names both it and the operation. The second
  // filter case is wrong one level down: "extensions" is a string where a list is needed. A
  // missing "message" is refused like a mistyped one, while the open and save options may be left
  // out.
  const Case cases[] = {
      {"open", {{"multiple", "yes"}}, "invalid args `multiple` for command `dialog:open`: expected a boolean"},
      {"open", {{"filters", "csv"}},
       "invalid args `filters` for command `dialog:open`: expected a list of filters with a name and extensions"},
      {"save", {{"filters", json::array({{{"name", "CSV"}, {"extensions", "csv"}}})}},
       "invalid args `filters` for command `dialog:save`: expected a list of filters with a name and extensions"},
      {"save", {{"defaultPath", 3}}, "invalid args `defaultPath` for command `dialog:save`: expected a string"},
      {"message", json::object(), "invalid args `message` for command `dialog:message`: expected a string"},
      {"message", {{"message", "x"}, {"title", false}}, "invalid args `title` for command `dialog:message`: expected a string"},
  };
  for (const Case& c : cases) {
    ReplyCatcher catcher = start(c.operation, c.args);
    // If a dialog had been requested instead, start() would return unsettled. Stopping here avoids
    // waiting for an answer that nobody gives.
    ASSERT_TRUE(catcher.settled()) << c.args.dump();
    EXPECT_EQ(catcher.wait(), std::unexpected(c.error));
  }
  EXPECT_TRUE(m_dialogs.opened.empty());
  EXPECT_TRUE(m_dialogs.saved.empty());
  EXPECT_TRUE(m_dialogs.messages.empty());
}

}  // namespace
}  // namespace quillbox::services
