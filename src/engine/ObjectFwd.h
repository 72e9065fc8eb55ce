#pragma once
// The scene objects' names and the calls that make and remove them, for code
// that passes objects along by reference or pointer, destroys them or copies
// a template, without walking them or reading their transform (that code
// includes Object.h, which holds the whole GameObject class).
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

}  // namespace engine
