--
-- PostgreSQL database dump
--

SET statement_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;

CREATE TABLE public.orders (
    id integer NOT NULL,
    total numeric(10,2)
);

INSERT INTO public.orders VALUES (1, 12.50);
INSERT INTO public.orders VALUES (2, 7.25);
