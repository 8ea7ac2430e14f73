/*
 * Exercises the route tree: a JSON description is loaded into screen nodes and tree nodes, and a
 * destination is then turned into a tab choice and a navigation stack. The manager is a single
 * shared instance, so tables, root and data source outlive a test and a test has to load its
 * description before it relies on them. The fixture writes descriptions into the test bundle,
 * where the manager finds them by name. The last test is separate and covers the choice of a
 * parser from a dictionary's type code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/ztriParsers.h"
#include "links/ztriScreenRouteManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/links/LinkTestSupport.h"

using platform::UIViewController;
using platform::Value;

namespace ztr::test {
namespace {

// A screen that takes route parameters.
class RouteTreeScreen : public UIViewController, public ztriRouteProtocol {
public:
    // Nothing is merged or copied here, so routeParams shows what the manager handed over and
    // stays none on a screen it never reached.
    void setRouteParams(const Value& params) override { routeParams = params; }
    Value routeParams;
};

// Adds the data source's own entry and records what it heard.
class RecordingRouteDataSource : public ztriDoorRouteDataSource {
public:
    Value setParamsForViewController(const std::shared_ptr<UIViewController>& controller,
                                     const std::shared_ptr<ztriTreeNode>& node, const Value& params) override {
        asked.push_back(node->treeNodeId);
        // Works on a copy because the incoming value may belong to the node. The returned value is
        // what the screen receives, so "from" on a screen proves that the answer was used.
        Value answer = params.mutableCopy();
        answer.set("from", "dataSource");
        return answer;
    }
    void didCreateDestinationDoor(const std::shared_ptr<UIViewController>& controller,
                                  const std::shared_ptr<ztriTreeNode>& node) override {
        // Joins screen and node, as in "ArticleAsset@article", so a callback that pairs the wrong
        // two shows up in the comparison.
        created.push_back(controller->storyboardIdentifier() + "@" + node->treeNodeId);
    }
    std::vector<std::string> asked;
    std::vector<std::string> created;
};

class RouteTreeTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // These are the screens the manager can instantiate from "ZTRNews". They take route
        // parameters, unlike the recording screens of the link tests.
        for (const char* id : {"NewsVC", "SectionVC", "ArticleAsset"})
            platform::UIStoryboard::registerController("ZTRNews", id, [] { return std::make_shared<RouteTreeScreen>(); });
        platform::UIStoryboard::registerController("ZTRShow", "ShowsVC", [] { return std::make_shared<RouteTreeScreen>(); });
        // The fixture is copied into the bundle because loadViewHierarchyFromFile("routes") takes
        // a bare name and looks there for "routes.json".
        writeDescription("routes", *platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/app/links/routes.json"));
    }
    void writeDescription(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::files::writeAtomically(bundle->file(name + ".json"), text));
    }
    static std::shared_ptr<ztriScreenRouteManager> manager() { return ztriScreenRouteManager::sharedInstance(); }
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<ztriTreeNode>>& nodes) {
        std::vector<std::string> result;
        for (const auto& node : nodes) result.push_back(node->treeNodeId);
        return result;
    }
    // Lists the identifiers from the root controller to the top one, so the last entry is the
    // visible screen.
    static std::vector<std::string> stack(const std::shared_ptr<platform::UINavigationController>& nav) {
        std::vector<std::string> result;
        for (const auto& controller : nav->viewControllers()) result.push_back(controller->storyboardIdentifier());
        return result;
    }
    // Goes through the storyboard instead of make_shared so that the screen carries a
    // storyboardIdentifier, which stack() depends on.
    static std::shared_ptr<RouteTreeScreen> make(const char* storyboard, const char* identifier) {
        return std::dynamic_pointer_cast<RouteTreeScreen>(
            platform::UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier));
    }
};

// Covers what a load produces and how it is looked up: children and positions, nodes by id, the
// path to a node, the printed form and single screens made from nodes.
TEST_F(RouteTreeTest, ADescriptionBuildsTheTreeAndItsPaths) {
    ASSERT_TRUE(manager()->loadViewHierarchyFromFile("routes"));
    auto root = manager()->rootNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(ids(root->children()), (std::vector<std::string>{"newsTab", "showsTab"}));
    // Skipped entries still count in the positions of their siblings.
    EXPECT_EQ(root->children()[0]->childArrayIndex, 0u);
    // The root has two children, yet the second has index 3: positions 1 and 2 of the description
    // belong to entries that were skipped. childArrayIndex must therefore not be used as an index
    // into children().
    EXPECT_EQ(root->children()[1]->childArrayIndex, 3u);
    EXPECT_EQ(root->children()[1]->parent(), root);
    // A node whose screen is not listed is left out with its subtree.
    EXPECT_EQ(manager()->getTreeNode("ghost"), nullptr);
    EXPECT_EQ(manager()->getTreeNode("ghostChild"), nullptr);
    // An empty id finds nothing in either table and is answered with null like an unknown one.
    EXPECT_EQ(manager()->getTreeNode(""), nullptr);
    EXPECT_EQ(manager()->getScreenNode(""), nullptr);
    EXPECT_EQ(manager()->getScreenNode("shows")->storyboardName, "ZTRShow");

    // The path runs from the root down and includes the destination itself. For "article" that
    // makes four nodes, with the article at index 3.
    auto path = manager()->getStackOfViewsFromTopToBottom("article");
    EXPECT_EQ(ids(path), (std::vector<std::string>{"root", "newsTab", "section", "article"}));
    EXPECT_EQ(path[3]->params(), Value::dictionary({{"slug", "a-story"}}));
    EXPECT_EQ(path[3]->userInfo(), Value::dictionary({{"note", "kept"}}));
    // A node described without parameters answers an empty dictionary and not none.
    EXPECT_EQ(manager()->getTreeNode("showsTab")->params(), Value::dictionary());
    // The printer takes the nodes it is given and does not check that they are neighbours: root
    // and article stand two levels apart here. Each node ends with a carriage return and a line
    // feed, the last one included.
    EXPECT_EQ(ztriScreenRouteManager::getHierarchyString({path[0], path[3]}),
              "treeNodeId:root, screenId:tabs, storyboardName:Main, restorationId:TabsVC\r\n"
              "treeNodeId:article, screenId:article, storyboardName:ZTRNews, restorationId:ArticleAsset\r\n");
    EXPECT_TRUE(manager()->getStackOfViewsFromTopToBottom("nowhere").empty());

    // Embedded nodes come in a navigation controller of their own.
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::UINavigationController>(manager()->createDoorByTreeNodeId("newsTab")));
    // "section" is not embedded, so the bare screen comes back and its identifier can be read
    // directly. For an embedded node that identifier would belong to the controller inside the
    // navigation controller.
    EXPECT_EQ(manager()->createDoorByTreeNodeId("section")->storyboardIdentifier(), "SectionVC");
    EXPECT_EQ(manager()->createDoorByScreenId("nothing"), nullptr);
}

// Starts with the wrong tab selected and a second screen on it, so that switching tabs, reusing a
// screen, creating the missing ones and popping the other tab are all visible in the result.
TEST_F(RouteTreeTest, ShowingADestinationFillsItsTabsNavigationStack) {
    ASSERT_TRUE(manager()->loadViewHierarchyFromFile("routes"));
    auto dataSource = std::make_shared<RecordingRouteDataSource>();
    manager()->setDataSource(dataSource);

    auto news = make("ZTRNews", "NewsVC");
    auto newsNav = platform::UINavigationController::withRootViewController(news);
    auto showsNav = platform::UINavigationController::withRootViewController(make("ZTRShow", "ShowsVC"));
    // Makes the shows tab two screens deep. With a single screen, going back to its root could not
    // be told from leaving it alone.
    showsNav->pushViewController(make("ZTRShow", "ShowsVC"), false);
    auto tabs = std::make_shared<platform::UITabBarController>();
    tabs->setViewControllers({newsNav, showsNav});
    // Selects the shows tab, so finding the news tab selected later is the work of createDoors.
    tabs->setSelectedIndex(1);
    auto tabsWindow = std::make_shared<platform::UIWindow>();
    tabsWindow->setRootViewController(tabs);
    // The tabs are put on a visible window and left to settle before the route is shown, so
    // navigation starts from a finished hierarchy.
    tabsWindow->makeKeyAndVisible();
    settle();

    ASSERT_TRUE(manager()->createDoors("article", "", true, tabs));
    // Gives work that createDoors scheduled time to finish before the stacks are read.
    advance(1);
    EXPECT_EQ(tabs->selectedViewController(), newsNav);
    // The existing tab screen is reused, the section made, the article pushed.
    EXPECT_EQ(stack(newsNav), (std::vector<std::string>{"NewsVC", "SectionVC", "ArticleAsset"}));
    // Compares the object and not its identifier: a fresh "NewsVC" would pass the check on the
    // stack but fail here.
    EXPECT_EQ(newsNav->viewControllers()[0], news);
    // The other tab went back to its root.
    EXPECT_EQ(showsNav->viewControllers().size(), 1u);

    auto article = std::dynamic_pointer_cast<RouteTreeScreen>(newsNav->topViewController());
    ASSERT_TRUE(article);
    // The node contributes the slug and the data source adds "from", so both sources have to reach
    // the screen.
    EXPECT_EQ(article->routeParams, Value::dictionary({{"slug", "a-story"}, {"from", "dataSource"}}));
    // A reused screen gets its parameters as well. This one was made before the route was
    // requested and still receives "door".
    EXPECT_EQ(news->routeParams, Value::dictionary({{"door", "latest"}, {"from", "dataSource"}}));
    // Asked from the top down for the three nodes below the root. The root stands for the tab
    // controller and is not asked about.
    EXPECT_EQ(dataSource->asked, (std::vector<std::string>{"newsTab", "section", "article"}));
    // The section was created too, but the callback is for the destination and so comes once.
    EXPECT_EQ(dataSource->created, (std::vector<std::string>{"ArticleAsset@article"}));
    // The node's own parameters are handed as a copy.
    EXPECT_EQ(manager()->getTreeNode("article")->params(), Value::dictionary({{"slug", "a-story"}}));
}

// A refused route answers false, logs one line with the reason and leaves the navigation stack
// alone. The line depends on the parent: "nowhere" without one fails on an empty view stack, while
// under "section" it fails when the destination itself is created. The root as destination is
// answered like an unknown node.
TEST_F(RouteTreeTest, RoutesThatCannotBeShownSayWhyAndChangeNothing) {
    ASSERT_TRUE(manager()->loadViewHierarchyFromFile("routes"));
    auto tabs = std::make_shared<platform::UITabBarController>();
    auto newsNav = platform::UINavigationController::withRootViewController(make("ZTRNews", "NewsVC"));
    tabs->setViewControllers({newsNav});
    struct Case {
        std::string dest;
        std::string parent;
        std::string line;
    } cases[] = {
        {"nowhere", "", "Error! view stack count is 0"},
        {"root", "", "Error! view stack count is 0"},
        {"newsTab", "", "Error! rootNaviController is nil!"},
        {"nowhere", "section", "- Error! Cannot create dest door."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dest + " under " + c.parent);
        // Clearing the log per case lets the check below compare the whole log, so an additional
        // line fails as much as a wrong one.
        log->clear();
        EXPECT_FALSE(manager()->createDoors(c.dest, c.parent, false, tabs));
        // The kit's lines stand as they are, without the app's prefix.
        EXPECT_EQ(log->lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(stack(newsNav), std::vector<std::string>{"NewsVC"});
    }
}

// A load is all or nothing. Each broken description has to be refused with the tables, the root
// and the shared screen nodes still as the last good load left them.
TEST_F(RouteTreeTest, AFailedLoadLeavesThePreviousTablesAndRoot) {
    ASSERT_TRUE(manager()->loadViewHierarchyFromFile("routes"));
    // Taken after the good load and compared again after each failure.
    auto screens = manager()->nodesDictionary();
    auto trees = manager()->nodesTreeDictionary();
    auto root = manager()->rootNode();
    // The list is left without its closing bracket so that a case can add another entry or close
    // it. Its one entry is valid and renames the restorationId of the shared "u-news" node to
    // "Changed". A load that applied entries before it had checked the rest would therefore leave
    // a trace.
    const std::string list = R"("screenList": [{"uniqueID": "u-news", "screenId": "news", "restorationId": "Changed"})";
    // The cases fail at successively later points: the top level, the screen list, an entry in it,
    // the hierarchy, the root object, the root's screen and the root's id. The later ones matter
    // most, because by then a valid entry has already been read.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"array", "[1, 2]"},
        {"noInfo", R"({"screen": {}})"},
        {"listNotArray", R"({"screenInfo": {"screenList": {}}})"},
        {"stringEntry", "{\"screenInfo\": {" + list + R"(, "tab"], "hierarchy": {"root": {"treeNodeId": "r", "screenId": "news"}}}})"},
        {"noHierarchy", "{\"screenInfo\": {" + list + "]}}"},
        {"rootNotObject", "{\"screenInfo\": {" + list + R"(], "hierarchy": {"root": []}}})"},
        {"rootScreenMissing", "{\"screenInfo\": {" + list + R"(], "hierarchy": {"root": {"treeNodeId": "r", "screenId": "gone"}}}})"},
        {"rootWithoutId", "{\"screenInfo\": {" + list + R"(], "hierarchy": {"root": {"screenId": "news"}}}})"},
    };
    EXPECT_FALSE(manager()->loadViewHierarchyFromFile("missing"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeDescription(c.name, c.text);
        EXPECT_FALSE(manager()->loadViewHierarchyFromFile(c.name));
        EXPECT_EQ(manager()->nodesDictionary(), screens);
        EXPECT_EQ(manager()->nodesTreeDictionary(), trees);
        EXPECT_EQ(manager()->rootNode(), root);
        // The shared screen nodes were not touched either.
        EXPECT_EQ(manager()->getScreenNode("news")->restorationId, "NewsVC");
    }

    // A good load replaces all three; screen nodes are shared by "uniqueID".
    auto news = manager()->getScreenNode("news");
    writeDescription("small", "{\"screenInfo\": {" + list +
                                  R"(], "hierarchy": {"root": {"treeNodeId": "r", "screenId": "news"}}}})");
    ASSERT_TRUE(manager()->loadViewHierarchyFromFile("small"));
    // One entry, so the tables are replaced and not merged with the previous ones.
    EXPECT_EQ(manager()->nodesDictionary().size(), 1u);
    EXPECT_EQ(manager()->getScreenNode("news"), news);
    EXPECT_EQ(news->restorationId, "Changed");
    // The new entry names no storyboard, and the reused node ends up with an empty name. Sharing a
    // node does not mean that absent fields keep older values.
    EXPECT_EQ(news->storyboardName, "");
    EXPECT_EQ(manager()->getTreeNode("article"), nullptr);
    EXPECT_EQ(manager()->rootNode()->treeNodeId, "r");
}

// Code 1 gives the deep link parser and code 2 the push parser, with the text "2" accepted like
// the number. Any other code, a missing code and a missing dictionary give no parser. The slug of
// a deep link is the last part of its path: "/news/a-story/" gives "a-story", whether the value is
// a text or a URL.
TEST_F(RouteTreeTest, TheParserFactoryPicksByTypeCode) {
    struct Case {
        const char* name;
        Value dictionary;
        std::string parser;
        Value alert, slug, label, typeName;
    } cases[] = {
        {"deep link path", Value::dictionary({{"ZTRNews-dataTypeKey", 1}, {"ZTRNews-urlValueKey", "/news/a-story/"}}),
         "ztriDeepLinkParser", Value(), Value("a-story"), Value(), Value()},
        {"deep link URL",
         Value::dictionary({{"ZTRNews-dataTypeKey", 1},
                            {"ZTRNews-urlValueKey", Value::urlWithString("https://www.ztrnews.example/media/post-1")}}),
         "ztriDeepLinkParser", Value(), Value("post-1"), Value(), Value()},
        {"push without aps",
         Value::dictionary({{"ZTRNews-dataTypeKey", 2}, {"slug", "s"}, {"label", "L"}, {"typeName", "news"}}),
         "ztriPushNotiParser", Value(), Value("s"), Value("L"), Value("news")},
        {"push with aps",
         Value::dictionary({{"ZTRNews-dataTypeKey", "2"}, {"aps", Value::dictionary({{"alert", "Hello"}})}, {"slug", "s"}}),
         "ztriPushNotiParser", Value("Hello"), Value("s"), Value(), Value()},
        {"push with a text aps", Value::dictionary({{"ZTRNews-dataTypeKey", 2}, {"aps", "x"}}), "ztriPushNotiParser",
         Value(), Value(), Value(), Value()},
        {"other code", Value::dictionary({{"ZTRNews-dataTypeKey", 3}}), "none", {}, {}, {}, {}},
        {"no code", Value::dictionary({{"slug", "s"}}), "none", {}, {}, {}, {}},
        {"no dictionary", Value(), "none", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = ztriParserFactory::parserByDictionary(c.dictionary);
        EXPECT_EQ(parser ? parser->className() : "none", c.parser);
        // Without a parser there are no fields to compare, and the "none" rows end here.
        if (!parser) continue;
        EXPECT_EQ(parser->alert, c.alert);
        EXPECT_EQ(parser->slug, c.slug);
        // label and typeName exist on the push parser alone, so those columns are not compared in
        // the deep link rows.
        if (auto push = std::dynamic_pointer_cast<ztriPushNotiParser>(parser)) {
            EXPECT_EQ(push->label, c.label);
            EXPECT_EQ(push->typeName, c.typeName);
        }
    }
    // The base class parses nothing by itself: it refuses both kinds of input and leaves the slug
    // none, even for a text that looks like a path.
    ztriStringParserBase base;
    EXPECT_FALSE(base.parseWithDictionary(Value()));
    EXPECT_FALSE(base.parseWithURL(Value("/news/x")));
    EXPECT_TRUE(base.slug.isNone());
}

}  // namespace
}  // namespace ztr::test
