// The branding library holds pictures only: they are attached to this file at build time by
// the resource packer. A shared library needs one translation unit; this is it.
