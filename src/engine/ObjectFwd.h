#pragma once
// The scene objects' names, the calls that make and remove them, and the
// calls most code makes on an object it holds (its name, its active flag, its
// parent, a child by name, its world position, its own and its world scale),
// for code that needs no more of an object than that. Code that walks an
// object's children, adds components or works with the rest of its transform
// includes Object.h, which holds the whole GameObject class. A component of
// an object: engine::Get<T> in Component.h.
#include <string>
#include <string_view>

#include "base/Math.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// Copies a template (a scene object or a loaded piece's root) with all its
// children and components, as a child of `parent` or at the root of the
// active scene. The copy keeps the template's local transform and active
// flags; its components are created (Awake, OnEnable) at once if it is active.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
// The same, then places the copy at a world position.
GameObject& Instantiate(const GameObject& original, Vec3 worldPosition, GameObject* parent = nullptr);

// Marks for destruction; carried out at the end of the frame.
void Destroy(GameObject& object);
void Destroy(Component& component);

// Keeps a root object (and its subtree) alive across scene changes.
void DontDestroyOnLoad(GameObject& object);

// The common calls, each the GameObject member of the same name (FindChild
// is Find: the first direct child of that name, or nullptr).
const std::string& Name(const GameObject& object);
bool ActiveSelf(const GameObject& object);
bool ActiveInHierarchy(const GameObject& object);
void SetActive(GameObject& object, bool active);
GameObject* Parent(const GameObject& object);
GameObject* FindChild(const GameObject& object, std::string_view childName);
Vec3 Position(const GameObject& object);
void SetPosition(GameObject& object, Vec3 world);
Vec3 LocalScale(const GameObject& object);
void SetLocalScale(GameObject& object, Vec3 scale);
Vec3 LossyScale(const GameObject& object);

}  // namespace engine
