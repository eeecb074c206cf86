#pragma once

// The run-time types: what a value's type is, what it is a subtype of, and what type arguments a
// value gets where it is made. Part of interpreter.cpp's one translation unit (it names the run's
// objects), so it is read only there, inside the interpreter's own namespace.
//
// What it decides:
// - the type arguments of a type written with type variables, read from the instance or the
//   generic call that binds them (resolvedType, resolvedHere, typeOn);
// - a value's own type as a type argument (valueType) and what an untyped literal's elements make
//   its element type (inferredElementType);
// - what a generic call's type arguments are when none are written: from its arguments, else
//   its parameters' bounds (callTypeArgs);
// - whether a value is of a type (isType) and a type argument fits another (typeArgFits,
//   subtypeOf), function values against function types included (functionFits);
// - what the place a literal is written for makes of it (applyContext): an int literal in a
//   double's place, a collection's type arguments from its context;
// - what a collection made without type arguments takes from the first typed place it enters
//   (adoptContext);
// - what a typed collection refuses (checkElement, checkKey, checkValue, checkEntry).

struct TypeScope;

NamedType builtinType(std::string_view name);
const TypeNode *madeNamedType(
    std::string_view name, const std::vector<const TypeNode *> &args, bool nullable);
const TypeNode *madeFunctionType(const FunctionType &ft, const TypeNode *ret,
    const std::vector<const TypeNode *> &params, bool nullable);
const TypeNode *nullableOf(const TypeNode *t);
const TypeNode *resolvedType(const TypeNode *t, const TypeScope &s);
const TypeNode *valueType(const V &v);
const TypeNode *returnTypeOf(const V &fn);
const TypeNode *elementTypeOf(const V &v);
void typeLibraryValue(V &made, const std::vector<const TypeNode *> &types);
std::vector<const TypeNode *> callTypeArgs(
    const NodeList<TypeParameter> &params, const void *owner, const FuncInfo *fi, const Args &a);
bool typeArgFits(const TypeNode *have, const TypeNode *want);
bool subtypeOf(const TypeNode *a, const TypeNode *b);
bool isType(const V &v, const TypeNode *t);
const TypeNode *inferredElementType(const std::vector<V> &items);
void checkElement(const V &list, const V &e);
const TypeNode *concreteArgument(const TypeNode *t);
void applyContext(V &v, const Node *source, const TypeNode *t);
void adoptContext(V &v, const TypeNode *t);
void checkEntry(V &v, const TypeNode *t, const Node *source);
void checkKey(const MapObj *m, const V &key);
void checkValue(const MapObj *m, const V &value);
