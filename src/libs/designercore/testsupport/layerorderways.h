/*
 * Builds a small layer tree at once and returns labelled steps that change it later, when the
 * caller runs them. The steps share that tree and the model's undo history, and each starts from
 * what the ones before it left, so they run once each, in the listed order. Some consist only of
 * an undo or redo of the step before. The model is held by reference and has to outlive the
 * returned steps.
 */
#pragma once

// The ways a layer comes to stand before others in its parent, made or
// brought back, as steps on a real model. A test runs them in turn and,
// after each, checks what shows the layers (the render processes, the
// canvas) against the file.

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>

#include <functional>
#include <string>
#include <vector>

namespace DesignerCoreTesting {

// The text names the situation, for a test to report when its check fails; the step returns
// nothing and checks nothing itself.
struct LayerOrderWay
{
    std::string way;
    std::function<void()> step;
};

// Makes a frame of three layers and a layer after it on the page, then
// gives the steps that make, remove, move, undo, redo and roll back around
// them; layers of `type`.
inline std::vector<LayerOrderWay> waysALayerComesBeforeOthers(DesignerCore::ProjectModel &model,
                                                              DesignerCore::NodeId page,
                                                              DesignerCore::TypeId type)
{
    using namespace DesignerCore;
    // The type is captured by value because the steps still use this after the function has
    // returned. Children get a type and nothing else.
    const auto request = [type](Placement placement, bool isFrame = false, int children = 0) {
        ObjectCreationRequest made;
        made.typeId = type;
        made.kind = isFrame ? 1 : 0;
        made.placement = placement;
        for (int index = 0; index < children; ++index)
            made.children.push_back({.typeId = type});
        return made;
    };
    // Opens and closes a transaction of its own, so each call is one entry for undo. Steps that
    // need several changes in one entry call the model directly inside their own transaction.
    const auto create = [&model, request](Placement placement, bool isFrame = false, int children = 0) {
        ProjectModelTransaction transaction{model, "Create"};
        return NodeId{model.createObjects(request(placement, isFrame, children)).internalId()};
    };
    const auto childrenOf = [&model](NodeId node) { return model.projectStorage()->childNodes(node); };
    const auto remove = [&model](std::vector<NodeId> nodes) {
        ProjectModelTransaction transaction{model, "Remove"};
        model.removeNodes(nodes);
    };
    const auto moveBefore = [&model](std::vector<NodeId> nodes, NodeId sibling) {
        ProjectModelTransaction transaction{model, "Move"};
        model.moveNodesBefore(nodes, sibling);
    };

    // This runs right away, before any step. The names first, middle and last stay with these
    // three layers, wherever later steps put them or whatever is made around them.
    const NodeId frame = create(Placement::under(page), true, 3);
    const NodeIds inFrame = childrenOf(frame);
    const NodeId first = inFrame.front(), middle = inFrame[1], last = inFrame.back();
    const NodeId onPage = create(Placement::under(page));

    // Steps that use the model directly capture it by reference, since a plain [=] would ask for a
    // copy of the model itself; the helper lambdas already hold a reference to it.
    return {
        {"made before the first layer of a frame", [=] { create(Placement::before(first)); }},
        {"made before a layer in the middle", [=] { create(Placement::before(middle)); }},
        {"made before a layer of the page", [=] { create(Placement::before(frame)); }},
        {"made with children before a layer", [=] { create(Placement::before(last), true, 2); }},
        {"several made in one call, before the same layer and at the end",
         [=, &model] {
             // One transaction spans all four, so they land together. The two made before the
             // middle layer end up in the order made, both ahead of it.
             ProjectModelTransaction transaction{model, "Create"};
             model.createObjects(request(Placement::before(middle)));
             model.createObjects(request(Placement::before(middle)));
             model.createObjects(request(Placement::under(frame)));
             model.createObjects(request(Placement::before(first)));
         }},
        {"a layer in the middle removed and brought back",
         [=, &model] {
             remove({middle});
             model.undo();
         }},
        {"the first and the last removed and brought back",
         [=, &model] {
             // By now other layers stand before the first, and one stands after the last, so
             // neither is at an end of the frame.
             remove({first, last});
             model.undo();
         }},
        {"two neighbours in the middle removed and brought back",
         [=, &model] {
             // Read afresh, because earlier steps added layers and positions 1 and 2 no longer
             // hold the layers from the start.
             const NodeIds children = childrenOf(frame);
             remove({children[1], children[2]});
             model.undo();
         }},
        {"a frame and a layer after it on the page removed and brought back",
         [=, &model] {
             remove({frame, onPage});
             model.undo();
         }},
        {"a layer made at the end of a frame and the first moved after it in one step, undone and done again",
         [=, &model] {
             {
                 // The inner block ends the transaction before the undo, so that undo and redo
                 // take the creation and the move as one. The front child is looked up after the
                 // creation: with children a, b, c and a new n, the result is b, c, n, a.
                 ProjectModelTransaction transaction{model, "Create and move"};
                 model.createObjects(request(Placement::under(frame)));
                 model.moveNodesUnder(std::vector<NodeId>{childrenOf(frame).front()}, frame);
             }
             model.undo();
             model.redo();
         }},
        {"a layer made at the end of the page and the frame moved after it in one step, undone and done again",
         [=, &model] {
             {
                 ProjectModelTransaction transaction{model, "Create and move"};
                 model.createObjects(request(Placement::under(page)));
                 model.moveNodesUnder(std::vector<NodeId>{frame}, page);
             }
             model.undo();
             model.redo();
         }},
        {"a layer made before another, undone and done again",
         [=, &model] {
             create(Placement::before(first));
             model.undo();
             model.redo();
         }},
        {"layers moved before others, their frame removed and brought back",
         [=, &model] {
             // The move and the removal are separate transactions, so the single undo brings the
             // frame back with the move still in place.
             moveBefore({last}, first);
             remove({frame});
             model.undo();
         }},
        {"several moved before one in one step",
         [=] {
             const NodeIds children = childrenOf(frame);
             // The nodes are passed in an order unlike their order in the frame. After the steps
             // above the frame has 12 children, so those at 11, 10 and 1 go before the one at 0;
             // with fewer than four, the three would not be distinct.
             moveBefore({children.back(), children[children.size() - 2], children[1]}, children.front());
         }},
        {"that move undone", [&model] { model.undo(); }},
        {"and done again", [&model] { model.redo(); }},
        {"several moved into a frame from the page in one step",
         [=, &model] {
             // The target frame is made in its own transaction, so the next step's undo takes back
             // only the move and leaves this frame on the page. The moved layers come from two
             // parents, the frame and the page.
             const NodeId other = create(Placement::under(page), true, 2);
             const NodeIds children = childrenOf(frame);
             ProjectModelTransaction transaction{model, "Move"};
             model.moveNodesUnder(std::vector<NodeId>{children[2], onPage, children[0]}, other);
         }},
        {"that move undone", [&model] { model.undo(); }},
        {"two layers swapped at the end of the page, removed and brought back",
         [=, &model] {
             const NodeId a = create(Placement::under(page));
             const NodeId b = create(Placement::under(page));
             moveBefore({b}, a);
             // Both are removed while they stand as b, a, the reverse of the order they were made
             // in, so bringing them back by creation order would show.
             remove({a, b});
             model.undo();
         }},
        {"a removal rolled back",
         [=, &model] {
             ProjectModelTransaction transaction{model, "Remove"};
             model.removeNodes(std::vector<NodeId>{first});
             // Takes the removal back inside the still open transaction, with no call to undo.
             transaction.rollback();
         }},
    };
}

} // namespace DesignerCoreTesting
