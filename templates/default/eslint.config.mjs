// ESLint over the default page's scripts: classic scripts of the page (no modules), written for
// the browsers of the last years; `module` is only looked at, to hand the pure parts to the
// unit tests under Node (tests/web).
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    files: ["src/**/*.js"],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: "script",
      globals: { ...globals.browser, module: "readonly" },
    },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      eqeqeq: "error",
      strict: ["error", "function"],
      "no-implicit-globals": "error",
      "no-shadow": "error",
      "no-use-before-define": ["error", { functions: false, variables: false }],
      "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }],
      "prefer-const": "off",
      "no-var": "off",
    },
  },
  {
    // The function every picture line calls: a global of the page, which the viewer replaces.
    files: ["src/show.js"],
    rules: {
      strict: "off",
      "no-implicit-globals": "off",
      "no-unused-vars": ["error", { varsIgnorePattern: "^PokazImg$", args: "none" }],
    },
  },
];
