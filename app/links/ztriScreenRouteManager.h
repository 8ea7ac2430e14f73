#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
class UIViewController;
}

// One screen of a route description: the storyboard and identifier its
// controller comes from. Existing controllers are recognised by their
// restoration identifier, which here is the storyboard identifier they were
// made with.
class ztriScreenNode : public platform::Object {
public:
    // The node cached under the object's "uniqueID" (or a new one), updated
    // from the object and cached again. The cache keeps its nodes weakly: a
    // node lives while the route manager or another owner holds it. An
    // object without a "uniqueID" text gives a node that is not cached.
    static std::shared_ptr<ztriScreenNode> screenNodeWithDictionaryRepresentation(const platform::Value& object);
    // "name", "screenId", "restorationId", "storyboardName"; a missing key clears its field.
    void updateWithDictionaryRepresentation(const platform::Value& object);

    std::string name;
    std::string screenId;
    std::string restorationId;
    std::string storyboardName;

    std::string className() const override { return "ztriScreenNode"; }
};

// One node of the route tree.
class ztriTreeNode : public platform::Object {
public:
    // "treeNodeId", "childrenType", "embededIn", "params", "userInfo"; a missing key clears its field.
    void updateWithDictionaryRepresentation(const platform::Value& object);

    std::string treeNodeId;
    std::string childrenType;
    std::string embededIn;
    std::shared_ptr<ztriScreenNode> screenNode;
    // A mutable dictionary, made empty on first read when none is set.
    const platform::Value& params();
    void setParams(platform::Value params) { params_ = std::move(params); }
    const platform::Value& userInfo() const { return userInfo_; }
    void setUserInfo(platform::Value userInfo) { userInfo_ = std::move(userInfo); }
    std::shared_ptr<ztriTreeNode> parent() const { return parent_.lock(); }
    void setParent(const std::shared_ptr<ztriTreeNode>& parent) { parent_ = parent; }
    std::vector<std::shared_ptr<ztriTreeNode>>& children() { return children_; }
    // Position of the node's object in its parent's "children" in the file,
    // skipped entries counted.
    std::size_t childArrayIndex = 0;

    std::string className() const override { return "ztriTreeNode"; }

private:
    platform::Value params_;
    platform::Value userInfo_;
    std::weak_ptr<ztriTreeNode> parent_;
    std::vector<std::shared_ptr<ztriTreeNode>> children_;
};

// Supplies the parameters a controller gets and hears of shown destinations.
class ztriDoorRouteDataSource {
public:
    virtual ~ztriDoorRouteDataSource() = default;
    virtual platform::Value setParamsForViewController(const std::shared_ptr<platform::UIViewController>& controller,
                                                       const std::shared_ptr<ztriTreeNode>& node,
                                                       const platform::Value& params) = 0;
    virtual void didCreateDestinationDoor(const std::shared_ptr<platform::UIViewController>& controller,
                                          const std::shared_ptr<ztriTreeNode>& node) = 0;
};

// Adopted by controllers that take route parameters.
class ztriRouteProtocol {
public:
    virtual ~ztriRouteProtocol() = default;
    virtual void setRouteParams(const platform::Value& params) = 0;
};

// Loads a JSON description of screens and of the tree they are nested in,
// and builds on demand the chain of controllers that shows one screen of it.
// Main thread only. Its error lines go to the log without the app's prefix.
class ztriScreenRouteManager : public platform::Object {
public:
    static std::shared_ptr<ztriScreenRouteManager> sharedInstance();

    // The bundle resource "<name>.json". YES when a root was built; a load
    // that fails leaves the screen table, the tree table and the root as
    // they were.
    bool loadViewHierarchyFromFile(const std::string& name);
    // Builds a node and its subtree from a tree-node object against the
    // current screen table, storing each node in the tree table.
    std::shared_ptr<ztriTreeNode> setupViewHierarchy(const platform::Value& object);

    std::shared_ptr<ztriScreenNode> getScreenNode(const std::string& screenId) const;
    std::shared_ptr<ztriTreeNode> getTreeNode(const std::string& treeNodeId) const;
    // Root first, down to the node; empty for an unknown id.
    std::vector<std::shared_ptr<ztriTreeNode>> getStackOfViewsFromTopToBottom(const std::string& treeNodeId) const;
    static std::string getHierarchyString(const std::vector<std::shared_ptr<ztriTreeNode>>& nodes);

    std::shared_ptr<platform::UIViewController> createDoorByScreenId(const std::string& screenId) const;
    // Wrapped in a new navigation controller when the node is embedded in one.
    std::shared_ptr<platform::UIViewController> createDoorByTreeNodeId(const std::string& treeNodeId) const;
    std::shared_ptr<platform::UIViewController> findChildViewController(
        const std::shared_ptr<platform::UIViewController>& parent, const std::string& restorationId,
        const std::shared_ptr<ztriTreeNode>& parentNode) const;
    void notifyDataSource(const std::shared_ptr<platform::UIViewController>& controller,
                          const std::shared_ptr<ztriTreeNode>& node) const;
    // Shows the destination under the tab bar root: existing controllers are
    // reused, missing ones made, the navigation stack set. YES when shown.
    bool createDoors(const std::string& destId, const std::string& parentId, bool popOtherDoors,
                     const std::shared_ptr<platform::UIViewController>& root);

    using ScreenTable = std::map<std::string, std::shared_ptr<ztriScreenNode>>;
    using TreeTable = std::map<std::string, std::shared_ptr<ztriTreeNode>>;
    const ScreenTable& nodesDictionary() const { return nodesDictionary_; }
    const TreeTable& nodesTreeDictionary() const { return nodesTreeDictionary_; }
    const std::shared_ptr<ztriTreeNode>& rootNode() const { return rootNode_; }
    const std::shared_ptr<ztriDoorRouteDataSource>& dataSource() const { return dataSource_; }
    void setDataSource(std::shared_ptr<ztriDoorRouteDataSource> dataSource) { dataSource_ = std::move(dataSource); }

    std::string className() const override { return "ztriScreenRouteManager"; }

private:
    static std::shared_ptr<ztriTreeNode> buildTree(const platform::Value& object, const ScreenTable& screens,
                                                   TreeTable& trees);

    ScreenTable nodesDictionary_;
    TreeTable nodesTreeDictionary_;
    std::shared_ptr<ztriTreeNode> rootNode_;
    std::shared_ptr<ztriDoorRouteDataSource> dataSource_;
};
