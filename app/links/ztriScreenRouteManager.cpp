/*
 * Loads a JSON description of screens and of the tree that nests them, then builds the chain of
 * view controllers that brings one node of that tree on screen. Loading fills two tables, screens
 * by screen id and tree nodes by tree node id, which the lookups and the creation of controllers
 * read, so a load has to succeed first. createDoors walks from the root towards the destination,
 * reuses a child controller where one matches or makes one from its storyboard, hands each its
 * parameters, and changes the shown stack only at the end.
 */
#include "links/ztriScreenRouteManager.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "common/utilities/NSDictionary_ztri_Extended.h"
#include "links/ZTRLinkShell.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewController.h"

using platform::UIViewController;
using platform::Value;

namespace {

constexpr const char* kRouteNavigationController = "UINavigationController";
constexpr const char* kRouteTabBar = "tabBar";

// Gives an empty string both for a missing key and for a value of another type; a number 7 is not
// turned into "7".
std::string routeText(const Value& object, const char* key) {
    Value value = object[key];
    return value.isString() ? value.string() : std::string();
}

// An empty text counts as present here, a difference routeText alone cannot show.
bool routeHasText(const Value& object, const char* key) { return object[key].isString(); }

// The screen-node cache: "uniqueID" → node, the nodes held weakly.
struct ztriScreenNodeCache {
    std::mutex mutex;
    // An expired entry keeps its key, and the next request for that id fills it again.
    std::map<std::string, std::weak_ptr<ztriScreenNode>> nodes;
};

ztriScreenNodeCache& routeNodeCache() {
    static ztriScreenNodeCache cache;
    return cache;
}

// The kit's error lines stand in the log as they are, without the app's prefix.
void routeError(const std::string& line) { platform::writeLogLine(line); }

}  // namespace

// --- ztriScreenNode ---

std::shared_ptr<ztriScreenNode> ztriScreenNode::screenNodeWithDictionaryRepresentation(const Value& object) {
    Value uniqueIDValue = object["uniqueID"];
    const std::string* uniqueID = uniqueIDValue.asString();
    if (!uniqueID) {
        auto node = std::make_shared<ztriScreenNode>();
        node->updateWithDictionaryRepresentation(object);
        return node;
    }
    auto& cache = routeNodeCache();
    // Held over lookup, update and store, so two callers asking for the same id cannot end up with
    // two nodes. The update must not come back into this cache, because the mutex is not
    // recursive.
    std::lock_guard lock(cache.mutex);
    auto node = cache.nodes[*uniqueID].lock();
    if (!node) node = std::make_shared<ztriScreenNode>();
    // A living node is changed in place, so tree nodes that already point to it see the new values
    // too.
    node->updateWithDictionaryRepresentation(object);
    cache.nodes[*uniqueID] = node;
    return node;
}

void ztriScreenNode::updateWithDictionaryRepresentation(const Value& object) {
    name = routeText(object, "name");
    screenId = routeText(object, "screenId");
    restorationId = routeText(object, "restorationId");
    storyboardName = routeText(object, "storyboardName");
}

// --- ztriTreeNode ---

void ztriTreeNode::updateWithDictionaryRepresentation(const Value& object) {
    treeNodeId = routeText(object, "treeNodeId");
    childrenType = routeText(object, "childrenType");
    embededIn = routeText(object, "embededIn");
    Value params = object["params"];
    params_ = params.isDictionary() ? params.mutableCopy() : Value();
    Value userInfo = object["userInfo"];
    userInfo_ = userInfo.isDictionary() ? userInfo.mutableCopy() : Value();
}

// Also replaces a value that is no dictionary set through setParams, so callers can rely on
// getting a dictionary.
const Value& ztriTreeNode::params() {
    if (!params_.isDictionary()) params_ = Value::dictionary();
    return params_;
}

// --- ztriScreenRouteManager ---

std::shared_ptr<ztriScreenRouteManager> ztriScreenRouteManager::sharedInstance() {
    static platform::SharedInstance<ztriScreenRouteManager> instance;
    return instance.get();
}

bool ztriScreenRouteManager::loadViewHierarchyFromFile(const std::string& name) {
    Value description = NSDictionary_ztri_Extended::dictionaryFromJsonFile(name);
    Value info = description.isDictionary() ? description["screenInfo"] : Value();
    if (!info.isDictionary()) return false;
    Value list = info["screenList"];
    if (!list.isArray()) return false;

    // Everything that can fail is checked before the cache or the tables
    // change, so a failed load leaves the previous tables and root in place.
    std::set<std::string> screenIds;
    // One entry that is no dictionary rejects the whole file, while a dictionary without a
    // "screenId" text is merely passed over.
    for (const Value& entry : list.arrayRef()) {
        if (!entry.isDictionary()) return false;
        if (routeHasText(entry, "screenId")) screenIds.insert(routeText(entry, "screenId"));
    }
    Value hierarchy = info["hierarchy"];
    Value root = hierarchy.isDictionary() ? hierarchy["root"] : Value();
    // These are the same conditions under which buildTree refuses a node. Once they hold, building
    // the root cannot fail, and the shared screen nodes may be updated.
    if (!root.isDictionary() || !routeHasText(root, "treeNodeId") || !routeHasText(root, "screenId") ||
        !screenIds.count(routeText(root, "screenId")))
        return false;

    ScreenTable screens;
    for (const Value& entry : list.arrayRef()) {
        if (!routeHasText(entry, "screenId")) continue;
        // When two entries share a "screenId", the later one takes the place in the table.
        screens[routeText(entry, "screenId")] = ztriScreenNode::screenNodeWithDictionaryRepresentation(entry);
    }
    TreeTable trees;
    auto rootNode = buildTree(root, screens, trees);
    if (!rootNode) return false;
    // Until this point the old tables keep their screen nodes alive, so a reload gets the same
    // node objects back from the weak cache for entries with an unchanged "uniqueID".
    nodesDictionary_ = std::move(screens);
    nodesTreeDictionary_ = std::move(trees);
    rootNode_ = std::move(rootNode);
    return true;
}

// The new subtree is not attached to a parent and rootNode_ stays as it was; nodes whose ids are
// already in the tree table replace the entries there.
std::shared_ptr<ztriTreeNode> ztriScreenRouteManager::setupViewHierarchy(const Value& object) {
    return buildTree(object, nodesDictionary_, nodesTreeDictionary_);
}

std::shared_ptr<ztriTreeNode> ztriScreenRouteManager::buildTree(const Value& object, const ScreenTable& screens,
                                                                TreeTable& trees) {
    if (!object.isDictionary() || !routeHasText(object, "screenId") || !routeHasText(object, "treeNodeId"))
        return nullptr;
    // A node naming an unknown screen is refused, and its children are never visited, so the whole
    // branch is dropped.
    auto screen = screens.find(routeText(object, "screenId"));
    if (screen == screens.end()) return nullptr;

    auto node = std::make_shared<ztriTreeNode>();
    node->updateWithDictionaryRepresentation(object);
    node->screenNode = screen->second;
    // Stored before the children are built. With a repeated "treeNodeId" the node stored last owns
    // the table entry, while the earlier one remains in the tree.
    trees[node->treeNodeId] = node;

    Value children = object["children"];
    if (!children.isArray()) return node;
    const auto& entries = children.arrayRef();
    for (std::size_t position = 0; position < entries.size(); ++position) {
        if (!entries[position].isDictionary()) continue;
        auto child = buildTree(entries[position], screens, trees);
        if (!child) continue;
        node->children().push_back(child);
        // The parent link is weak because the parent already owns the child; a strong one would
        // keep both alive for good.
        child->setParent(node);
        // With entries of valid, invalid, valid, the third becomes children()[1] but gets
        // childArrayIndex 2, so the two numbers are not interchangeable.
        child->childArrayIndex = position;
    }
    return node;
}

std::shared_ptr<ztriScreenNode> ztriScreenRouteManager::getScreenNode(const std::string& screenId) const {
    auto found = nodesDictionary_.find(screenId);
    // An empty id finds nothing, even if an entry with an empty "screenId" was loaded.
    return screenId.empty() || found == nodesDictionary_.end() ? nullptr : found->second;
}

std::shared_ptr<ztriTreeNode> ztriScreenRouteManager::getTreeNode(const std::string& treeNodeId) const {
    auto found = nodesTreeDictionary_.find(treeNodeId);
    return treeNodeId.empty() || found == nodesTreeDictionary_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<ztriTreeNode>> ztriScreenRouteManager::getStackOfViewsFromTopToBottom(
    const std::string& treeNodeId) const {
    std::vector<std::shared_ptr<ztriTreeNode>> path;
    // The walk goes upwards, so each ancestor is put in front: starting at c under b under a, the
    // result is a, b, c. It ends at the first node without a living parent.
    for (auto node = getTreeNode(treeNodeId); node; node = node->parent()) path.insert(path.begin(), node);
    return path;
}

std::string ztriScreenRouteManager::getHierarchyString(const std::vector<std::shared_ptr<ztriTreeNode>>& nodes) {
    std::string text;
    for (const auto& node : nodes) {
        auto screen = node->screenNode;
        text += platform::format("treeNodeId:%@, screenId:%@, storyboardName:%@, restorationId:%@\r\n",
                                 node->treeNodeId, screen ? Value(screen->screenId) : Value(),
                                 screen ? Value(screen->storyboardName) : Value(),
                                 screen ? Value(screen->restorationId) : Value());
    }
    return text;
}

std::shared_ptr<UIViewController> ztriScreenRouteManager::createDoorByScreenId(const std::string& screenId) const {
    auto screen = getScreenNode(screenId);
    if (!screen) return nullptr;
    return ZTRLinkShell::screen(screen->storyboardName, screen->restorationId);
}

std::shared_ptr<UIViewController> ztriScreenRouteManager::createDoorByTreeNodeId(const std::string& treeNodeId) const {
    auto node = getTreeNode(treeNodeId);
    if (!node || !node->screenNode) return nullptr;
    auto controller = createDoorByScreenId(node->screenNode->screenId);
    if (controller && node->embededIn == kRouteNavigationController)
        return platform::UINavigationController::withRootViewController(controller);
    return controller;
}

std::shared_ptr<UIViewController> ztriScreenRouteManager::findChildViewController(
    const std::shared_ptr<UIViewController>& parent, const std::string& restorationId,
    const std::shared_ptr<ztriTreeNode>& parentNode) const {
    if (!parent || !parentNode) return nullptr;
    const auto& nodes = parentNode->children();
    // Matching relies on position: the index of the matching tree child is used as the index into
    // the parent's child controllers. If "video" is children()[1], only childViewControllers()[1]
    // is considered. The description must therefore list children in the order in which the
    // controllers hold them.
    auto match = std::find_if(nodes.begin(), nodes.end(), [&](const std::shared_ptr<ztriTreeNode>& child) {
        return child->screenNode && child->screenNode->restorationId == restorationId;
    });
    if (match == nodes.end()) return nullptr;
    auto index = static_cast<std::size_t>(match - nodes.begin());
    const auto& controllers = parent->childViewControllers();
    if (index >= controllers.size()) return nullptr;

    auto controller = controllers[index];
    auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(controller);
    if ((*match)->embededIn == kRouteNavigationController && navigation) {
        // Checked first because front() on an empty list is undefined.
        if (navigation->childViewControllers().empty()) {
            routeError("Error! Number of children must be bigger than 0.");
            return nullptr;
        }
        controller = navigation->childViewControllers().front();
    }
    // Confirms that the controller at that position really is the wanted screen; otherwise the
    // answer is null and createDoors makes a new one.
    return controller->storyboardIdentifier() == restorationId ? controller : nullptr;
}

void ztriScreenRouteManager::notifyDataSource(const std::shared_ptr<UIViewController>& controller,
                                              const std::shared_ptr<ztriTreeNode>& node) const {
    if (!controller || !node) return;
    // The data source works on a copy, so the parameters stored in the tree stay unchanged for the
    // next route.
    Value params = node->params().mutableCopy();
    if (dataSource_) params = dataSource_->setParamsForViewController(controller, node, params);
    // A data source can hold back the call to the controller by answering none. Without a data
    // source the node's own parameters go out, even when they are empty.
    if (params.isNone()) return;
    if (auto routed = std::dynamic_pointer_cast<ztriRouteProtocol>(controller)) routed->setRouteParams(params);
}

bool ztriScreenRouteManager::createDoors(const std::string& destId, const std::string& parentId, bool popOtherDoors,
                                         const std::shared_ptr<UIViewController>& root) {
    // The path covers what lies beneath the destination. In a tree root, tab, story, going to
    // "story" without a parentId gives root, tab, story, and the last is removed below; with
    // parentId "tab" the path is root, tab from the start. The destination itself is handled after
    // the loop.
    auto path = getStackOfViewsFromTopToBottom(parentId.empty() ? destId : parentId);
    // An unknown id gives an empty path and the root's own id gives a path of one; both are
    // refused.
    if (path.size() <= 1) {
        routeError("Error! view stack count is 0");
        return false;
    }
    auto dest = getTreeNode(destId);
    if (parentId.empty()) path.pop_back();

    std::vector<std::shared_ptr<UIViewController>> doors;
    auto parentVC = root;
    std::shared_ptr<platform::UITabBarController> tabBar;
    if (path.front()->childrenType == kRouteTabBar) tabBar = std::dynamic_pointer_cast<platform::UITabBarController>(root);
    // A destination directly under the root, with no parentId, has only the root left here and is
    // refused.
    if (path.size() < 2) {
        routeError("Error! rootNaviController is nil!");
        return false;
    }
    if (!dest) {
        routeError("- Error! Cannot create dest door.");
        return false;
    }

    std::shared_ptr<platform::UINavigationController> nav;
    // Starts at 1 because path[0] stands for the root controller the caller passed in.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const auto& node = path[i];
        std::string restorationId = node->screenNode ? node->screenNode->restorationId : std::string();
        auto controller = findChildViewController(parentVC, restorationId, node->parent());
        if (!controller) controller = createDoorByTreeNodeId(node->treeNodeId);
        if (!controller) {
            routeError(platform::format("Error! Cannot create door! treeNodeId:%@", node->treeNodeId));
            return false;
        }
        if (!tabBar && node->childrenType == kRouteTabBar)
            tabBar = std::dynamic_pointer_cast<platform::UITabBarController>(controller);
        // Once a navigation controller is known, each further node becomes a level of its stack.
        // Nodes before it only receive their parameters and leave parentVC unchanged.
        if (nav) {
            notifyDataSource(controller, node);
            doors.push_back(controller);
            parentVC = controller;
        } else if (node->embededIn == kRouteNavigationController) {
            // findChildViewController answers the first controller inside an embedded navigation
            // controller, so the stack to fill is reached through that controller.
            nav = controller->navigationController();
            notifyDataSource(controller, node);
            if (nav) {
                doors.push_back(controller);
                parentVC = controller;
            }
        } else {
            notifyDataSource(controller, node);
        }
    }
    // Failing here or at the destination below leaves the selected tab and the stacks untouched,
    // though parameters may already have been handed out.
    if (!nav) {
        routeError("Error! rootNaviController is nil!");
        return false;
    }

    std::string destRestorationId = dest->screenNode ? dest->screenNode->restorationId : std::string();
    auto destination = findChildViewController(parentVC, destRestorationId, dest->parent());
    bool created = false;
    if (destination) {
        doors.push_back(destination);
    } else {
        destination = createDoorByTreeNodeId(dest->treeNodeId);
        if (!destination) {
            routeError("- Error! Cannot create dest door.");
            return false;
        }
        created = true;
    }
    // Parameters arrive before the destination is put on the stack, so it has them before it is
    // shown by this route.
    notifyDataSource(destination, dest);

    // Read before the tab is switched below, so this is the stack the user is leaving.
    auto selected = tabBar ? std::dynamic_pointer_cast<platform::UINavigationController>(tabBar->selectedViewController())
                           : nullptr;
    if (selected) {
        auto top = selected->topViewController();
        // The visible controller differs from the top one when something is presented over the
        // stack; that is dismissed first so it does not cover the new route.
        if (top && top != selected->visibleViewController()) top->dismissViewControllerAnimated(false);
        if (popOtherDoors) selected->popToRootViewControllerAnimated(false);
    }
    if (tabBar) tabBar->setSelectedViewController(nav);
    // Replaces the whole stack. The list is not empty, since finding nav also added a door. A
    // reused destination is already its last element, while a created one is pushed afterwards:
    // doors A, B and new C end as A, B, C, with only the step to C animated.
    nav->setViewControllers(doors, false);
    if (created) nav->pushViewController(destination, true);
    if (dataSource_) dataSource_->didCreateDestinationDoor(destination, dest);
    return true;
}
