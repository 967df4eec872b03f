// The library that owns the precompiled headers of the libraries.
namespace OrvexPch { void owner() {} }
